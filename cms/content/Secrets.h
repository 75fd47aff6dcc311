// The secrets of the CMS tools, read from the environment at the point of use: never compiled in, stored,
// logged or shown.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace Flickvane::CMS {

inline constexpr const char* DeveloperClientSecretVariable = "FLICKVANE_DEVELOPER_CLIENT_SECRET";
inline constexpr const char* CdnAccessKeyVariable = "FLICKVANE_CDN_ACCESS_KEY";

// A secret the environment does not provide. The message names the variable, never a value.
class MissingSecretError : public std::runtime_error {
public:
    explicit MissingSecretError(const std::string& variable)
        : std::runtime_error("The environment variable " + variable +
                             " is not set; it holds a secret the CMS tools need."),
          variable(variable) {}

    std::string variable;
};

// The variable's value, or null when it is unset or empty.
std::optional<std::string> SecretFromEnvironment(const char* variable);

// The variable's value; throws MissingSecretError when it is unset or empty.
std::string RequireSecret(const char* variable);

}  // namespace Flickvane::CMS
