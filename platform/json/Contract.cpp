#include "platform/json/Contract.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include <fmt/format.h>
#include <simdjson.h>

#include "platform/json/FastRead.h"

namespace Platform::Contracts {

namespace {

// Refuses nesting deeper than MaxDepth before the tree parser builds (and later copies) it recursively.
void CheckDepth(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxDepth) Detail::Fail(fmt::format("JSON text nests deeper than {} levels.", MaxDepth));
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

// The parser's complaint as position and reason, without the text around it.
[[noreturn]] void FailParse(const Json::parse_error& error) {
    // The library's text reads "[json.exception.parse_error.N] parse error at line L, column C: syntax error
    // while parsing CONTEXT - REASON; last read: '<input>'...": keep the reason, drop the quoted input.
    std::string_view what = error.what();
    std::string_view reason = what;
    if (const auto dash = what.find(" - "); dash != std::string_view::npos)
        reason = what.substr(dash + 3);
    else if (const auto colon = what.find(": "); colon != std::string_view::npos)
        reason = what.substr(colon + 2);
    if (const auto quoted = reason.find("; last read"); quoted != std::string_view::npos)
        reason = reason.substr(0, quoted);
    throw JsonError(fmt::format("JSON text does not parse at byte {}: {}.", error.byte, reason));
}

// Any other complaint of the parser (a number too large for a double), without the text it quotes.
[[noreturn]] void FailParse(const Json::exception& error) {
    if (error.id == 406) throw JsonError("JSON text does not parse: a number is too large.");
    throw JsonError(fmt::format("JSON text does not parse (error {}).", error.id));
}

// The library's tree builder, except that an integer too large for 64 bits keeps its text instead of becoming a
// double (the lexer reports it as a floating-point token with its text).
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using json_sax_dom_parser::json_sax_dom_parser;

    bool number_float(Json::number_float_t value, const std::string& text) {
        if (text.find_first_of(".eE") != std::string::npos) return json_sax_dom_parser::number_float(value, text);
        Json::binary_t digits(std::vector<std::uint8_t>(text.begin(), text.end()), BigNumberSubtype);
        return binary(digits);
    }
};

void DumpInto(std::string& out, const Json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ',';
            first = false;
            out += Json(key).dump();
            out += ':';
            DumpInto(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            DumpInto(out, value[i]);
        }
        out += ']';
    } else if (const auto text = BigNumberText(value)) {
        out += *text;
    } else {
        out += value.dump();
    }
}

bool HoldsBigNumber(const Json& value) {
    if (value.is_binary()) return BigNumberText(value).has_value();
    if (!value.is_structured()) return false;
    for (const auto& member : value) {
        if (HoldsBigNumber(member)) return true;
    }
    return false;
}

}  // namespace

namespace Detail {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The last scope's name, ignoring "::" inside template arguments.
    std::size_t start = 0;
    int nesting = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<' || name[i] == '(') ++nesting;
        if (name[i] == '>' || name[i] == ')') --nesting;
        if (nesting == 0 && name.compare(i, 2, "::") == 0) start = i + 2;
    }
    return name.substr(start);
}

}  // namespace Detail

Json BigNumber(std::string_view text) {
    return Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()), BigNumberSubtype);
}

std::optional<std::string_view> BigNumberText(const Json& value) {
    if (!value.is_binary()) return std::nullopt;
    const Json::binary_t& bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != BigNumberSubtype) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string DumpJson(const Json& value) {
    if (!HoldsBigNumber(value)) return value.dump();
    std::string out;
    DumpInto(out, value);
    return out;
}

Json ParseJsonText(std::string_view text) {
    CheckDepth(text);
    try {
        Json tree;
        TreeBuilder builder(tree, true);
        Json::sax_parse(text, &builder);
        return tree;
    } catch (const Json::parse_error& error) {
        FailParse(error);
    } catch (const Json::exception& error) {
        FailParse(error);
    }
}

namespace {

// What the thread's parser starts with, and the most it keeps between texts.
constexpr std::size_t kStartCapacity = std::size_t{64} * 1024;
constexpr std::size_t kKeptCapacity = 1 << 20;

simdjson::dom::parser NewParser() {
    simdjson::dom::parser made;
    if (made.allocate(kStartCapacity, MaxDepth) != simdjson::SUCCESS) throw std::bad_alloc();
    return made;
}

}  // namespace

simdjson::dom::parser& Detail::FastParser() {
    thread_local simdjson::dom::parser parser = NewParser();
    return parser;
}

void Detail::TrimFastParser() {
    simdjson::dom::parser& parser = FastParser();
    if (parser.capacity() > kKeptCapacity) parser = NewParser();
}

}  // namespace Platform::Contracts
