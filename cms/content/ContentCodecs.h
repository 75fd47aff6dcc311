// The definitions behind ReadContract and WriteContract; included only by the sources that instantiate them, one
// per schema and one for the contracts across schemas, so that no source compiles every codec.
#pragma once

#include "cms/content/FlickvaneZavuzodClient.h"
#include "platform/json/FastRead.h"

namespace FlickvaneZavuzod {

template <class T>
std::optional<T> ReadContract(std::string& text) {
    return Platform::Contracts::FastFromJsonBody<T>(text);
}

template <class T>
std::string WriteContract(const T& value) {
    return Platform::Contracts::ToJsonText(value);
}

}  // namespace FlickvaneZavuzod
