#include "cms/content/ContentContracts.h"

namespace Platform::Contracts {

void Codec<FlickvaneZavuzod::DataDto>::Read(const Json& json, FlickvaneZavuzod::DataDto& value) {
    if (!json.is_object()) throw JsonError("Expected an object, found " + std::string(json.type_name()) + ".");
    OrderedMap<Json> members;
    for (const auto& [key, member] : json.items()) members[key] = member;
    value.SetAdditionalProperties(std::move(members));
}

void Codec<FlickvaneZavuzod::ContentData>::Read(const Json& json, FlickvaneZavuzod::ContentData&) {
    if (!json.is_object()) throw JsonError("Expected an object, found " + std::string(json.type_name()) + ".");
}

}  // namespace Platform::Contracts
