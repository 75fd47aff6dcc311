// The JSON conversion pieces of the management client, in the client's own names over the contract tables:
// the discriminator converter of the polymorphic families, their subtype entries, and the date-only converter.
#pragma once

#include <string_view>

#include "platform/json/Contract.h"

namespace Zavuzod::Morlo {

// A family's discriminator: written first; read to pick the subtype (ordinal, case-sensitive), an unknown or
// missing key reading the declared base; a plain base writes its own type name.
struct JsonInheritanceConverter {
    static constexpr std::string_view DefaultDiscriminatorName = "discriminator";
};

// One subtype of a family: its key and type, in the registry's order.
template <class T>
using JsonInheritanceAttribute = Platform::Contracts::Subtype<T>;

// The codec of a row whose date travels as "yyyy-MM-dd".
using DateFormatConverter = Platform::Contracts::DateOnly;

}  // namespace Zavuzod::Morlo

// Deprecated contract members and operations keep working through our own code (the contract tables, the
// token-less forwarders); these brackets silence the deprecation warning there and nowhere else.
#define ZAVUZOD_ALLOW_DEPRECATED_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define ZAVUZOD_ALLOW_DEPRECATED_END _Pragma("GCC diagnostic pop")
