// The one instantiation of each schema codec that SchemaContracts.h declares.
#include "cms/management/contracts/SchemaContracts.h"

#define ZAVUZOD_INSTANTIATE_READ(T) \
    template std::optional<T> Platform::Contracts::FastFromJsonText<T>(std::string_view);
#define ZAVUZOD_INSTANTIATE_WRITE(T) template std::string Platform::Contracts::ToJsonText<T>(const T&);
ZAVUZOD_SCHEMA_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_SCHEMA_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
