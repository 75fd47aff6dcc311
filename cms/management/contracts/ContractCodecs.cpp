// The one instantiation of each codec that ContractCodecs.h declares.
#include "cms/management/contracts/ContractCodecs.h"
#include "platform/json/FastRead.h"

ZAVUZOD_MANAGEMENT_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_MANAGEMENT_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
