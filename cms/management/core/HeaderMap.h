// The response header map of the management client: header name to its values, names compared without regard
// to case in the merge and in every lookup (the shared map of platform/api).
#pragma once

#include "platform/api/HeaderMap.h"

namespace Zavuzod::Morlo {

using Platform::Api::HeaderNameLess;
using HeaderMap = Platform::Api::HeaderMap;

}  // namespace Zavuzod::Morlo
