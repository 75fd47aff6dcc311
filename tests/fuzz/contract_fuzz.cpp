// Fuzz targets of the contract readers (built once per target with FUZZ_READ_AS naming the type read). Every
// input must read or fail with JsonError in both readers; on a text both parsers accept, the two readers must
// agree, and what they read must write and read back to the same text.
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/FastRead.h"
#include "tests/platform/json/TestContracts.h"

namespace {

using namespace JsonTest;
using Platform::Contracts::FastFromJsonText;
using Platform::Contracts::FromJsonText;
using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;
using Target = FUZZ_READ_AS;

void Require(bool holds) {
    if (!holds) std::abort();
}

// The value read, written back ("null" for the literal null), or null when reading failed with JsonError.
template <class Read>
std::optional<std::string> Outcome(Read read, std::string_view text) {
    try {
        const std::optional<Target> value = read(text);
        return value ? ToJsonText(*value) : std::string("null");
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

bool BothParsersAccept(std::string_view text) {
    if (!nlohmann::ordered_json::accept(text)) return false;
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element ignored;
    return !parser.parse(text.data(), text.size(), true).get(ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tree = Outcome([](std::string_view t) { return FromJsonText<Target>(t); }, text);
    const auto fast = Outcome([](std::string_view t) { return FastFromJsonText<Target>(t); }, text);
    if (BothParsersAccept(text)) Require(tree == fast);
    for (const auto& written : {tree, fast}) {
        if (!written) continue;
        Require(Outcome([](std::string_view t) { return FromJsonText<Target>(t); }, *written) == written);
        Require(Outcome([](std::string_view t) { return FastFromJsonText<Target>(t); }, *written) == written);
    }
    return 0;
}
