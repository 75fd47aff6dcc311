// The one instantiation of each codec that ContractCodecs.h declares.
#include "cms/management/contracts/ContractCodecs.h"

#define ZAVUZOD_INSTANTIATE_READ(T) \
    template std::optional<T> Platform::Contracts::FastFromJsonText<T>(std::string_view);
#define ZAVUZOD_INSTANTIATE_WRITE(T) template std::string Platform::Contracts::ToJsonText<T>(const T&);
ZAVUZOD_MANAGEMENT_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_MANAGEMENT_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
