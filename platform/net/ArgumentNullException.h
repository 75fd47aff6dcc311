// The argument-null error of the API clients: a required argument was null. Names the parameter.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

class ArgumentNullException : public std::invalid_argument {
public:
    explicit ArgumentNullException(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          ParamName(std::move(paramName)) {}

    std::string ParamName;
};

}  // namespace Platform
