// The management contracts of the field-definition, contents and assets groups, and those no operation carries.
#pragma once

#include "cms/management/contracts/AssetContracts.h"
#include "cms/management/contracts/ContentContracts.h"
#include "cms/management/contracts/ContractCodecs.h"
#include "cms/management/contracts/ContractTypes.h"
#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/contracts/SchemaContracts.h"
#include "cms/management/contracts/StandaloneContracts.h"
