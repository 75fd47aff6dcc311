// The readers and writers of the content client's operation contracts, compiled once here.
#include "cms/content/FlickvaneZavuzodClient.h"
#include "platform/json/FastRead.h"

namespace FlickvaneZavuzod {

// The template bodies are visible only in this source file, so other files can link only against
// the types instantiated below. A new contract type needs its own line here, or its callers fail
// at link time.
template <class T>
std::optional<T> ReadContract(std::string_view text) {
    return Platform::Contracts::FastFromJsonText<T>(text);
}

template <class T>
std::string WriteContract(const T& value) {
    return Platform::Contracts::ToJsonText(value);
}

// Types that are written as JSON. The three data types are also in the list of readers, so they go
// both ways.
template std::string WriteContract(const HomeDataDto&);
template std::string WriteContract(const MovieDataDto&);
template std::string WriteContract(const PersonDataDto&);
template std::string WriteContract(const QueryDto&);
template std::string WriteContract(const BulkUpdateContentsDto&);
template std::string WriteContract(const ChangeStatusDto&);

// T occurs only in the return type, so callers must name it, while these lines settle it by the
// return type they spell out.
template std::optional<HomeContentResultDto> ReadContract(std::string_view);
template std::optional<HomeContentDto> ReadContract(std::string_view);
template std::optional<HomeDataDto> ReadContract(std::string_view);
template std::optional<MovieContentResultDto> ReadContract(std::string_view);
template std::optional<MovieContentDto> ReadContract(std::string_view);
template std::optional<MovieDataDto> ReadContract(std::string_view);
template std::optional<PersonContentResultDto> ReadContract(std::string_view);
template std::optional<PersonContentDto> ReadContract(std::string_view);
template std::optional<PersonDataDto> ReadContract(std::string_view);
template std::optional<ContentResultDto> ReadContract(std::string_view);
template std::optional<BulkResultDto> ReadContract(std::string_view);

}  // namespace FlickvaneZavuzod
