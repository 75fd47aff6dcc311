// Fuzz target for the caption converter. Every input must either convert or fail with one of the converter's
// own errors; any other exception escapes, and libFuzzer reports it together with crashes and hangs. The same
// bytes also go through the file decoding, whose output must be well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/playback/TextDecoding.h"
#include "app/playback/WebvttSubripConverter.h"

namespace {

using namespace VttSrtConverter::Core;

void Require(bool holds) {
    if (!holds) std::abort();
}

void Convert(std::string_view text) {
    try {
        const std::string subrip = WebvttSubripConverter::ConvertToSubrip(text);
        Require(subrip.empty() || subrip.back() == '\n');
    } catch (const ConversionError& e) {
        const std::string_view message = e.what();
        Require(message == Strings::invalidFile || message == Strings::invalidTimeFormat);
    } catch (const FormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Convert(bytes);

    std::string storage;
    const std::string decoded(DecodeToUtf8(bytes, storage));
    // Well-formed UTF-8 decodes to itself, unless it starts with what reads as a UTF-8 byte-order mark.
    if (decoded.rfind("\xEF\xBB\xBF", 0) != 0) {
        std::string again;
        Require(DecodeToUtf8(decoded, again) == decoded);
    }
    Convert(decoded);
    return 0;
}
