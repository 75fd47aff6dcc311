// Fast readers of the catalogue files over simdjson's parsed document. The parse validates the whole text
// (members the records do not name included) before anything is read, so the walk that builds the records only
// checks types; every array knows its length, so each list is built at its final size.

#include "app/records/CatalogueJson.h"

#include "app/records/CatalogueFields.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <limits>

namespace Flickvane::CMS {
namespace {

using namespace CatalogueDetail;
namespace dom = simdjson::dom;

// Thrown while reading; each enclosing member adds its name on the way out so the final message has a path.
struct ReadFailure {
    std::string path;
    std::string what;
};

[[noreturn]] void Fail(std::string what) { throw ReadFailure{{}, std::move(what)}; }

const char* TypeName(dom::element_type type) {
    switch (type) {
        case dom::element_type::ARRAY:
            return "an array";
        case dom::element_type::OBJECT:
            return "an object";
        case dom::element_type::INT64:
        case dom::element_type::UINT64:
        case dom::element_type::DOUBLE:
            return "a number";
        case dom::element_type::STRING:
            return "a string";
        case dom::element_type::BOOL:
            return "a boolean";
        case dom::element_type::NULL_VALUE:
            return "null";
    }
    return "an unknown value";
}

[[noreturn]] void FailType(const char* expected, dom::element_type got) {
    Fail(std::string("expected ") + expected + ", got " + TypeName(got));
}

// Reads a non-null value into `out`.
template <class V>
void ReadPresent(dom::element v, dom::element_type type, V& out);

template <class V>
void ReadMember(dom::element v, V& out) {
    const dom::element_type type = v.type();
    if constexpr (IsOptional<V>::value) {
        if (type == dom::element_type::NULL_VALUE) {
            out.reset();
            return;
        }
        ReadPresent(v, type, out.emplace());
    } else {
        ReadPresent(v, type, out);
    }
}

template <class R>
struct RecordReader {
    using Handler = void (*)(dom::element, R&);

    template <std::size_t... I>
    static constexpr std::array<std::string_view, sizeof...(I)> Names(std::index_sequence<I...>) {
        return {std::get<I>(Record<R>::fields).name...};
    }

    template <std::size_t I>
    static void Handle(dom::element v, R& record) {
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

    static void Read(dom::object object, R& record) {
        // Files are written in table order, so the member after the previous one is tried first.
        std::size_t expected = 0;
        for (const dom::key_value_pair field : object) {
            const std::string_view key = field.key;
            std::size_t index = expected < kNames.size() && kNames[expected] == key ? expected : kNames.size();
            if (index == kNames.size()) {
                for (std::size_t i = 0; i < kNames.size(); ++i) {
                    if (kNames[i] == key) {
                        index = i;
                        break;
                    }
                }
            }
            if (index == kNames.size()) continue;  // a member the records do not name; the parse validated it
            kHandlers[index](field.value, record);
            expected = index + 1;
        }
    }
};

template <class E>
void ReadElement(dom::element v, E& out) {
    const dom::element_type type = v.type();
    if (type == dom::element_type::NULL_VALUE) {
        if constexpr (NullElement<E>::allowed) {
            return;  // `out` is freshly made: "" or an empty row
        } else {
            Fail("a null element is not allowed here");
        }
    }
    ReadPresent(v, type, out);
}

template <class E>
void ReadArray(dom::array array, std::vector<E>& out) {
    out.clear();
    out.reserve(array.size());
    std::size_t index = 0;
    for (const dom::element element : array) {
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
void ReadPresent(dom::element v, dom::element_type type, V& out) {
    if constexpr (std::is_same_v<V, std::string>) {
        if (type != dom::element_type::STRING) [[unlikely]]
            FailType("a string", type);
        const std::string_view text = v.get_string().value_unsafe();
        out.assign(text.data(), text.size());
    } else if constexpr (std::is_same_v<V, int32_t>) {
        if (type == dom::element_type::INT64) {
            const int64_t number = v.get_int64().value_unsafe();
            if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
                out = static_cast<int32_t>(number);
                return;
            }
        } else if (type != dom::element_type::UINT64 && type != dom::element_type::DOUBLE) {
            FailType("an integer", type);
        }
        Fail("expected an integer that fits in 32 bits");
    } else if constexpr (std::is_same_v<V, float>) {
        double number = 0;
        if (type == dom::element_type::DOUBLE) {
            number = v.get_double().value_unsafe();
        } else if (type == dom::element_type::INT64) {
            number = static_cast<double>(v.get_int64().value_unsafe());
        } else if (type == dom::element_type::UINT64) {
            number = static_cast<double>(v.get_uint64().value_unsafe());
        } else {
            FailType("a number", type);
        }
        if (!(std::fabs(number) < kFloatOverflow)) [[unlikely]]
            Fail("number out of the range of a single-precision float");
        out = static_cast<float>(number);
    } else if constexpr (IsVector<V>::value) {
        if (type != dom::element_type::ARRAY) [[unlikely]]
            FailType("an array", type);
        ReadArray(v.get_array().value_unsafe(), out);
    } else {
        static_assert(IsRecord<V>);
        if (type != dom::element_type::OBJECT) [[unlikely]]
            FailType("an object", type);
        RecordReader<V>::Read(v.get_object().value_unsafe(), out);
    }
}

// Where the first JSON value of `text` ends, for telling text after the top-level array from other structure
// errors, which the parser reports alike. Only run on a text that failed to parse.
bool HasTextAfterFirstValue(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    if (at == text.size() || (text[at] != '[' && text[at] != '{')) return false;
    std::size_t depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at)
                if (text[at] == '\\') ++at;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            break;
        }
    }
    if (at >= text.size()) return false;
    for (++at; at < text.size(); ++at)
        if (!isSpace(text[at])) return true;
    return false;
}

// Reads `json`, which has the parser's padding readable behind its end.
template <class E>
std::vector<E> ReadFile(dom::parser& parser, simdjson::padded_string_view json) {
    try {
        dom::element document;
        if (const auto error = parser.parse(json).get(document)) {
            if (error == simdjson::EMPTY) Fail("empty text");
            if (error == simdjson::TAPE_ERROR && HasTextAfterFirstValue(json))
                Fail("unexpected text after the top-level array");
            Fail(std::string("malformed JSON (") + simdjson::error_message(error) + ")");
        }
        if (document.type() != dom::element_type::ARRAY) FailType("an array at the top level", document.type());
        std::vector<E> result;
        ReadArray(document.get_array().value_unsafe(), result);
        return result;
    } catch (ReadFailure& failure) {
        throw CatalogueFormatError(failure.path.empty() ? failure.what : failure.path + ": " + failure.what);
    }
}

template <class E>
std::vector<E> ReadFile(std::string_view json) {
    // simdjson reads a little past the end of its input, so the text is copied into a padded buffer.
    const simdjson::padded_string padded(json);
    dom::parser parser;
    return ReadFile<E>(parser, padded);
}

// Reads `bytes` in place: the reader's padding is appended for the parse (a reallocation only when the
// buffer has no room left) and taken off again afterwards.
template <class E>
std::vector<E> ReadInPlace(dom::parser& parser, std::vector<std::uint8_t>& bytes) {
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
    dom::parser parser;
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
