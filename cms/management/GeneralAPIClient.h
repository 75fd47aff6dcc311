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
#include "cms/management/groups/AppAssetsGroup.h"
#include "cms/management/groups/AppClientsGroup.h"
#include "cms/management/groups/AppContributorsGroup.h"
#include "cms/management/groups/AppImageGroup.h"
#include "cms/management/groups/AppLanguagesGroup.h"
#include "cms/management/groups/AppPlansGroup.h"
#include "cms/management/groups/AppRolesGroup.h"
#include "cms/management/groups/AppSettingsGroup.h"
#include "cms/management/groups/AppWorkflowsGroup.h"
#include "cms/management/groups/AppsGroup.h"
#include "cms/management/groups/AssetContentGroup.h"
#include "cms/management/groups/AssetFoldersGroup.h"
#include "cms/management/groups/AssetsGroup.h"
#include "cms/management/groups/BackupContentGroup.h"
#include "cms/management/groups/BackupsGroup.h"
#include "cms/management/groups/CommentsGroup.h"
#include "cms/management/groups/ContentsGroup.h"
#include "cms/management/groups/DiagnosticsGroup.h"
#include "cms/management/groups/EventConsumersGroup.h"
#include "cms/management/groups/HistoryGroup.h"
#include "cms/management/groups/LanguagesGroup.h"
#include "cms/management/groups/NewsGroup.h"
#include "cms/management/groups/PingGroup.h"
#include "cms/management/groups/RestoreGroup.h"
#include "cms/management/groups/RulesGroup.h"
#include "cms/management/groups/SchemaFieldsGroup.h"
#include "cms/management/groups/SchemasGroup.h"
#include "cms/management/groups/SearchGroup.h"
#include "cms/management/groups/TeamContributorsGroup.h"
#include "cms/management/groups/TeamPlansGroup.h"
#include "cms/management/groups/TeamsGroup.h"
#include "cms/management/groups/TemplatesGroup.h"
#include "cms/management/groups/TranslationsGroup.h"
#include "cms/management/groups/UsagesGroup.h"
#include "cms/management/groups/UserManagementGroup.h"
#include "cms/management/groups/UserNotificationsGroup.h"
#include "cms/management/groups/UsersGroup.h"
#include "platform/net/ApiHttpClient.h"

namespace Zavuzod::Morlo {

// Virtual inheritance makes this most derived class construct the shared core, before the groups
// and without arguments, which is why the HTTP client is handed over later in the constructor
// body. A new group needs its header included above and its class added to this list, and must
// itself derive virtually from ManagementClientCore; otherwise it would bring a second core, and
// SetHttpClient could no longer be called here without ambiguity. Operation names should stay
// distinct across groups, since a name found in two bases is ambiguous even when the parameters
// differ.
class GeneralAPIClient : public virtual ManagementClientCore,
                         public AppAssetsOperations,
                         public AppClientsOperations,
                         public AppContributorsOperations,
                         public AppImageOperations,
                         public AppLanguagesOperations,
                         public AppPlansOperations,
                         public AppRolesOperations,
                         public AppSettingsOperations,
                         public AppWorkflowsOperations,
                         public AppsOperations,
                         public AssetContentOperations,
                         public AssetFoldersOperations,
                         public AssetsOperations,
                         public BackupContentOperations,
                         public BackupsOperations,
                         public CommentsOperations,
                         public ContentsOperations,
                         public DiagnosticsOperations,
                         public EventConsumersOperations,
                         public HistoryOperations,
                         public LanguagesOperations,
                         public NewsOperations,
                         public PingOperations,
                         public RestoreOperations,
                         public RulesOperations,
                         public SchemaFieldsOperations,
                         public SchemasOperations,
                         public SearchOperations,
                         public TeamContributorsOperations,
                         public TeamPlansOperations,
                         public TeamsOperations,
                         public TemplatesOperations,
                         public TranslationsOperations,
                         public UsagesOperations,
                         public UserManagementOperations,
                         public UserNotificationsOperations,
                         public UsersOperations {
public:
    // Keeps `httpClient` for every operation; the client never disposes of it.
    explicit GeneralAPIClient(std::shared_ptr<Platform::ApiHttpClient> httpClient) {
        // Runs once the core and the group bases have been constructed, so a group's constructor
        // cannot count on an HTTP client being there. One call is enough for the whole class
        // because the groups share the single core it writes to. The pointer is moved, so the
        // parameter is empty afterwards and must not be used below this line. A null pointer is
        // not checked for here and is passed on as it is. Ownership is shared, so the caller may
        // drop its own pointer after construction; the constructor is explicit, so a bare pointer
        // does not turn into a client unnoticed.
        SetHttpClient(std::move(httpClient));
    }
};

}  // namespace Zavuzod::Morlo
