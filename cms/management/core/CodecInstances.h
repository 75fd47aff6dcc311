// The management client compiles the JSON reader and writer of each contract it reads or sends once, in the
// source of its contracts header, rather than in every operation source and test that uses the contract. A
// contracts header lists its results and request bodies in two X-macros and declares their instances with
// ZAVUZOD_EXTERN_READ and ZAVUZOD_EXTERN_WRITE; its source defines them with the INSTANTIATE pair, after
// including platform/json/FastRead.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Contract.h"
#include "platform/json/FastReadFwd.h"

#define ZAVUZOD_EXTERN_READ(T)                                                                   \
    extern template std::optional<T> Platform::Contracts::FastFromJsonText<T>(std::string_view); \
    extern template std::optional<T> Platform::Contracts::FastFromJsonBody<T>(std::string&);
#define ZAVUZOD_EXTERN_WRITE(T) extern template std::string Platform::Contracts::ToJsonText<T>(const T&);
#define ZAVUZOD_INSTANTIATE_READ(T)                                                       \
    template std::optional<T> Platform::Contracts::FastFromJsonText<T>(std::string_view); \
    template std::optional<T> Platform::Contracts::FastFromJsonBody<T>(std::string&);
#define ZAVUZOD_INSTANTIATE_WRITE(T) template std::string Platform::Contracts::ToJsonText<T>(const T&);
