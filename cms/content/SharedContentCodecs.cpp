// The codecs of the contracts that every schema's operations share, compiled once here.
#include "cms/content/ContentCodecs.h"

namespace FlickvaneZavuzod {

template std::optional<ContentResultDto> ReadContract(std::string&);
template std::optional<BulkResultDto> ReadContract(std::string&);
template std::string WriteContract(const QueryDto&);
template std::string WriteContract(const BulkUpdateContentsDto&);
template std::string WriteContract(const ChangeStatusDto&);

}  // namespace FlickvaneZavuzod
