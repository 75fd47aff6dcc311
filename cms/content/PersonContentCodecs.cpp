// The codecs of the schema "person", compiled once here.
#include "cms/content/ContentCodecs.h"

namespace FlickvaneZavuzod {

template std::optional<PersonContentResultDto> ReadContract(std::string&);
template std::optional<PersonContentDto> ReadContract(std::string&);
template std::optional<PersonDataDto> ReadContract(std::string&);
template std::string WriteContract(const PersonDataDto&);

}  // namespace FlickvaneZavuzod
