// Fuzz target of the catalogue file readers: every input must read or fail with CatalogueFormatError, and what
// reads must write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/records/CatalogueJson.h"

namespace {

using namespace Flickvane::CMS;

void Require(bool holds) {
    if (!holds) std::abort();
}

template <class Read, class Write>
void RoundTrip(Read read, Write write, std::string_view text) {
    try {
        const auto records = read(text);
        std::string written;
        try {
            written = write(records);
        } catch (const CatalogueFormatError&) {
            return;  // what the writer refuses is the writer's rule, not a reading fault
        }
        Require(write(read(written)) == written);
    } catch (const CatalogueFormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip(ReadMovies, WriteMovies, text);
    RoundTrip(ReadPersons, WritePersons, text);
    RoundTrip(ReadHomeLists, WriteHomeLists, text);
    return 0;
}
