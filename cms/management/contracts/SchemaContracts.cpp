// The one instantiation of each schema codec that SchemaContracts.h declares.
#include "cms/management/contracts/SchemaContracts.h"
#include "platform/json/FastRead.h"

ZAVUZOD_SCHEMA_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_SCHEMA_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
