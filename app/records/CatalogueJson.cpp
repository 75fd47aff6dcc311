// Fast readers of the catalogue files over simdjson's on-demand API. The structure is walked in document
// order; a member the records do not name is walked too, so that malformed JSON anywhere is refused.

#include "app/records/CatalogueJson.h"

#include "app/records/CatalogueFields.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace Flickvane::CMS {
namespace {

using namespace CatalogueDetail;
namespace od = simdjson::ondemand;

// Deepest nesting walked inside unknown members; keeps the recursion's stack use bounded.
constexpr int kMaxUnknownDepth = 512;

// Thrown while reading; each enclosing member adds its name on the way out so the final message has a path.
struct ReadFailure {
    std::string path;
    std::string what;
};

[[noreturn]] void Fail(std::string what) { throw ReadFailure{{}, std::move(what)}; }

[[noreturn]] void FailJson(simdjson::error_code error) {
    Fail(std::string("malformed JSON (") + simdjson::error_message(error) + ")");
}

inline void Check(simdjson::error_code error) {
    if (error) [[unlikely]]
        FailJson(error);
}

const char* TypeName(od::json_type type) {
    switch (type) {
        case od::json_type::array:
            return "an array";
        case od::json_type::object:
            return "an object";
        case od::json_type::number:
            return "a number";
        case od::json_type::string:
            return "a string";
        case od::json_type::boolean:
            return "a boolean";
        case od::json_type::null:
            return "null";
    }
    return "an unknown value";
}

[[noreturn]] void FailType(const char* expected, od::json_type got) {
    Fail(std::string("expected ") + expected + ", got " + TypeName(got));
}

inline od::json_type TypeOf(od::value& v) {
    od::json_type type{};
    Check(v.type().get(type));
    return type;
}

// Consumes a value known to start like null; "nul" or "nullx" is an error.
inline void ConsumeNull(od::value& v) {
    bool isNull = false;
    if (v.is_null().get(isNull) || !isNull) [[unlikely]]
        Fail("malformed literal");
}

void SkipValidated(od::value& v, int depth);

// Reads a string value. One without escapes is taken straight from the input, where it already is its own
// value (the parser's first pass has validated the UTF-8 and refused raw control characters), so that it is
// not first written to the parser's string buffer; one with escapes is unescaped by the parser.
void ReadString(od::value& v, std::string& out) {
    const std::string_view token = v.raw_json_token();
    const std::size_t end = token.rfind('"');
    if (token.size() >= 2 && token.front() == '"' && end > 0) {
        const std::string_view inner = token.substr(1, end - 1);
        if (inner.find('\\') == std::string_view::npos) {
            od::raw_json_string raw;
            Check(v.get_raw_json_string().get(raw));
            out.assign(inner);
            return;
        }
    }
    std::string_view text;
    Check(v.get_string().get(text));
    out.assign(text);
}

// A member's name, straight from the input when it has no escapes (as for strings above).
std::string_view KeyOf(od::field& field) {
    const char* start = field.key().raw();
    const char* quote = static_cast<const char*>(std::memchr(start, '"', std::numeric_limits<std::size_t>::max() >> 1));
    const std::string_view raw(start, static_cast<std::size_t>(quote - start));
    if (raw.find('\\') == std::string_view::npos) return raw;
    std::string_view key;
    Check(field.unescaped_key().get(key));
    return key;
}

void SkipObject(od::object& object, int depth) {
    for (auto result : object) {
        od::field field;
        Check(std::move(result).get(field));
        std::string_view key;
        Check(field.unescaped_key().get(key));
        od::value value = field.value();
        SkipValidated(value, depth + 1);
    }
}

void SkipValidated(od::value& v, int depth) {
    if (depth > kMaxUnknownDepth) [[unlikely]]
        Fail("nested too deeply");
    switch (TypeOf(v)) {
        case od::json_type::array: {
            od::array array;
            Check(v.get_array().get(array));
            for (auto result : array) {
                od::value element;
                Check(std::move(result).get(element));
                SkipValidated(element, depth + 1);
            }
            return;
        }
        case od::json_type::object: {
            od::object object;
            Check(v.get_object().get(object));
            SkipObject(object, depth);
            return;
        }
        case od::json_type::number: {
            double number = 0;
            Check(v.get_double().get(number));
            return;
        }
        case od::json_type::string: {
            std::string_view text;
            Check(v.get_string().get(text));
            return;
        }
        case od::json_type::boolean: {
            bool flag = false;
            Check(v.get_bool().get(flag));
            return;
        }
        case od::json_type::null:
            ConsumeNull(v);
            return;
    }
}

// Reads a non-null value of the given JSON type into `out`.
template <class V>
void ReadPresent(od::value& v, od::json_type type, V& out);

template <class V>
void ReadOptional(od::value& v, std::optional<V>& out) {
    const od::json_type type = TypeOf(v);
    if (type == od::json_type::null) {
        ConsumeNull(v);
        out.reset();
        return;
    }
    ReadPresent(v, type, out.emplace());
}

template <class V>
void ReadMember(od::value& v, V& out) {
    if constexpr (IsOptional<V>::value) {
        ReadOptional(v, out);
    } else {
        const od::json_type type = TypeOf(v);
        ReadPresent(v, type, out);
    }
}

template <class R>
struct RecordReader {
    using Handler = void (*)(od::value&, R&);

    template <std::size_t... I>
    static constexpr std::array<std::string_view, sizeof...(I)> Names(std::index_sequence<I...>) {
        return {std::get<I>(Record<R>::fields).name...};
    }

    template <std::size_t I>
    static void Handle(od::value& v, R& record) {
        constexpr auto field = std::get<I>(Record<R>::fields);
        try {
            ReadMember(v, record.*(field.member));
        } catch (ReadFailure& failure) {
            failure.path = failure.path.empty() || failure.path.front() == '['
                               ? std::string(field.name) + failure.path
                               : std::string(field.name) + "." + failure.path;
            throw;
        }
    }

    template <std::size_t... I>
    static constexpr std::array<Handler, sizeof...(I)> Handlers(std::index_sequence<I...>) {
        return {&Handle<I>...};
    }

    static constexpr auto kIndices = std::make_index_sequence<FieldCount<R>>{};
    static constexpr auto kNames = Names(kIndices);
    static constexpr auto kHandlers = Handlers(kIndices);

    static void Read(od::object& object, R& record) {
        // Files are written in table order, so the member after the previous one is tried first.
        std::size_t expected = 0;
        for (auto result : object) {
            od::field field;
            Check(std::move(result).get(field));
            const std::string_view key = KeyOf(field);
            od::value value = field.value();
            std::size_t index = expected < kNames.size() && kNames[expected] == key ? expected : kNames.size();
            if (index == kNames.size()) {
                for (std::size_t i = 0; i < kNames.size(); ++i) {
                    if (kNames[i] == key) {
                        index = i;
                        break;
                    }
                }
            }
            if (index == kNames.size()) {
                SkipValidated(value, 1);
                continue;
            }
            kHandlers[index](value, record);
            expected = index + 1;
        }
    }
};

template <class E>
void ReadElement(od::value& v, E& out) {
    const od::json_type type = TypeOf(v);
    if (type == od::json_type::null) {
        if constexpr (NullElement<E>::allowed) {
            ConsumeNull(v);
            return;  // `out` is freshly made: "" or an empty row
        } else {
            Fail("a null element is not allowed here");
        }
    }
    ReadPresent(v, type, out);
}

template <class E>
void ReadArray(od::array& array, std::vector<E>& out) {
    out.clear();
    std::size_t index = 0;
    for (auto result : array) {
        od::value element;
        Check(std::move(result).get(element));
        try {
            ReadElement(element, out.emplace_back());
        } catch (ReadFailure& failure) {
            failure.path = "[" + std::to_string(index) + "]" +
                           (failure.path.empty() || failure.path.front() == '[' ? "" : ".") + failure.path;
            throw;
        }
        ++index;
    }
}

template <class V>
void ReadPresent(od::value& v, od::json_type type, V& out) {
    if constexpr (std::is_same_v<V, std::string>) {
        if (type != od::json_type::string) [[unlikely]]
            FailType("a string", type);
        ReadString(v, out);
    } else if constexpr (std::is_same_v<V, int32_t>) {
        if (type != od::json_type::number) [[unlikely]]
            FailType("an integer", type);
        int64_t number = 0;
        if (v.get_int64().get(number) || number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max()) [[unlikely]]
            Fail("expected an integer that fits in 32 bits");
        out = static_cast<int32_t>(number);
    } else if constexpr (std::is_same_v<V, float>) {
        if (type != od::json_type::number) [[unlikely]]
            FailType("a number", type);
        double number = 0;
        Check(v.get_double().get(number));
        if (!(std::fabs(number) < kFloatOverflow)) [[unlikely]]
            Fail("number out of the range of a single-precision float");
        out = static_cast<float>(number);
    } else if constexpr (IsVector<V>::value) {
        if (type != od::json_type::array) [[unlikely]]
            FailType("an array", type);
        od::array array;
        Check(v.get_array().get(array));
        ReadArray(array, out);
    } else {
        static_assert(IsRecord<V>);
        if (type != od::json_type::object) [[unlikely]]
            FailType("an object", type);
        od::object object;
        Check(v.get_object().get(object));
        RecordReader<V>::Read(object, out);
    }
}

template <class E>
std::vector<E> ReadFile(od::parser& parser, simdjson::padded_string_view json) {
    try {
        od::document document;
        if (auto error = parser.iterate(json).get(document)) {
            if (error == simdjson::EMPTY) Fail("empty text");
            FailJson(error);
        }
        od::json_type type{};
        Check(document.type().get(type));
        if (type != od::json_type::array) FailType("an array at the top level", type);
        od::array array;
        Check(document.get_array().get(array));
        std::vector<E> result;
        // Counting first (a quick walk over the structure) lets the records be built in place, without the
        // moves and the doubled memory of a growing vector. A failed count ends the read: the parser has given
        // up the document, so it cannot be rewound.
        std::size_t count = 0;
        Check(array.count_elements().get(count));
        result.reserve(count);
        document.rewind();
        Check(document.get_array().get(array));
        ReadArray(array, result);
        const char* rest = nullptr;
        if (!document.current_location().get(rest)) Fail("unexpected text after the top-level array");
        return result;
    } catch (ReadFailure& failure) {
        throw CatalogueFormatError(failure.path.empty() ? failure.what : failure.path + ": " + failure.what);
    }
}

template <class E>
std::vector<E> ReadFile(std::string_view json) {
    // simdjson reads a little past the end of its input, so the text is copied into a padded buffer.
    const simdjson::padded_string padded(json);
    od::parser parser;
    return ReadFile<E>(parser, padded);
}

// Reads `bytes` in place: the reader's padding is appended for the parse (a reallocation only when the
// buffer has no room left) and taken off again afterwards.
template <class E>
std::vector<E> ReadInPlace(od::parser& parser, std::vector<std::uint8_t>& bytes) {
    const std::size_t length = bytes.size();
    bytes.resize(length + simdjson::SIMDJSON_PADDING);
    struct Unpad {
        std::vector<std::uint8_t>& bytes;
        std::size_t length;
        ~Unpad() { bytes.resize(length); }
    } unpad{bytes, length};
    return ReadFile<E>(parser,
                       simdjson::padded_string_view(reinterpret_cast<const char*>(bytes.data()), length, bytes.size()));
}

}  // namespace

std::vector<Entity<Movie>> ReadMovies(std::string_view json) { return ReadFile<Entity<Movie>>(json); }

std::vector<Entity<Person>> ReadPersons(std::string_view json) { return ReadFile<Entity<Person>>(json); }

std::vector<Home::MovieList> ReadHomeLists(std::string_view json) { return ReadFile<Home::MovieList>(json); }

struct CatalogueReader::Parser {
    od::parser parser;
};

CatalogueReader::CatalogueReader() : parser_(std::make_unique<Parser>()) {}
CatalogueReader::~CatalogueReader() = default;

std::vector<Entity<Movie>> CatalogueReader::ReadMovies(std::vector<std::uint8_t>& bytes) {
    return ReadInPlace<Entity<Movie>>(parser_->parser, bytes);
}

std::vector<Entity<Person>> CatalogueReader::ReadPersons(std::vector<std::uint8_t>& bytes) {
    return ReadInPlace<Entity<Person>>(parser_->parser, bytes);
}

std::vector<Home::MovieList> CatalogueReader::ReadHomeLists(std::vector<std::uint8_t>& bytes) {
    return ReadInPlace<Home::MovieList>(parser_->parser, bytes);
}

}  // namespace Flickvane::CMS
