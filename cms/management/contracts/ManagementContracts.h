// The management contracts of the contents, assets and field-definition groups, and those no operation carries.
#pragma once

#include "cms/management/contracts/FieldContracts.h"
