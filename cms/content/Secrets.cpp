/*
 * Looks a variable up with getenv and hands back an owned copy; the throwing reader is built on
 * the optional one.
 */
#include "cms/content/Secrets.h"

#include <cstdlib>

namespace Flickvane::CMS {

std::optional<std::string> SecretFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string RequireSecret(const char* variable) {
    auto value = SecretFromEnvironment(variable);
    if (!value) throw MissingSecretError(variable);
    return std::move(*value);
}

}  // namespace Flickvane::CMS
