// The codecs of the schema "movie", compiled once here.
#include "cms/content/ContentCodecs.h"

namespace FlickvaneZavuzod {

template std::optional<MovieContentResultDto> ReadContract(std::string&);
template std::optional<MovieContentDto> ReadContract(std::string&);
template std::optional<MovieDataDto> ReadContract(std::string&);
template std::string WriteContract(const MovieDataDto&);

}  // namespace FlickvaneZavuzod
