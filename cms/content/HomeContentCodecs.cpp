// The codecs of the schema "home", compiled once here.
#include "cms/content/ContentCodecs.h"

namespace FlickvaneZavuzod {

template std::optional<HomeContentResultDto> ReadContract(std::string&);
template std::optional<HomeContentDto> ReadContract(std::string&);
template std::optional<HomeDataDto> ReadContract(std::string&);
template std::string WriteContract(const HomeDataDto&);

}  // namespace FlickvaneZavuzod
