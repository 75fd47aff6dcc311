// The CMS management client: one class whose operations come in groups. Each group declares its operations in
// its own header under cms/management/groups/ as a base of GeneralAPIClient over the shared core (a virtual base,
// so that every group sees the one core), and defines them in its own source.
#pragma once

#include <memory>

#include "cms/management/contracts/ManagementContracts.h"
#include "cms/management/core/ApiException.h"
#include "cms/management/core/ClientCore.h"
#include "cms/management/core/FileTypes.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/PolymorphicFamilies.h"
#include "cms/management/core/SharedContracts.h"
#include "cms/management/groups/SchemaFieldsGroup.h"
#include "cms/management/groups/SchemasGroup.h"
#include "platform/net/ApiHttpClient.h"

namespace Zavuzod::Morlo {

class GeneralAPIClient : public virtual ManagementClientCore,
                         public SchemaFieldsOperations,
                         public SchemasOperations {
public:
    // Keeps `httpClient` for every operation; the client never disposes of it.
    explicit GeneralAPIClient(std::shared_ptr<Platform::ApiHttpClient> httpClient) {
        SetHttpClient(std::move(httpClient));
    }
};

}  // namespace Zavuzod::Morlo
