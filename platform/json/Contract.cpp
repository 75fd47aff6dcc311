#include "platform/json/Contract.h"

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

}  // namespace

Json ParseJsonText(std::string_view text) {
    CheckDepth(text);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        FailParse(error);
    } catch (const Json::exception& error) {
        FailParse(error);
    }
}

simdjson::dom::parser& Detail::FastParser() {
    thread_local simdjson::dom::parser parser = [] {
        simdjson::dom::parser made;
        if (made.allocate(std::size_t{64} * 1024, MaxDepth) != simdjson::SUCCESS) throw std::bad_alloc();
        return made;
    }();
    return parser;
}

}  // namespace Platform::Contracts
