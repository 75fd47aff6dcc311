// The one instantiation of each codec of the backup, event consumer, history, service information, team,
// translation, usage and user contracts, and of the shared ones.
#include "cms/management/contracts/BackupContracts.h"
#include "cms/management/contracts/EventConsumerContracts.h"
#include "cms/management/contracts/HistoryContracts.h"
#include "cms/management/contracts/ServiceInfoContracts.h"
#include "cms/management/contracts/TeamContracts.h"
#include "cms/management/contracts/TranslationContracts.h"
#include "cms/management/contracts/UsageContracts.h"
#include "cms/management/contracts/UserContracts.h"
#include "cms/management/core/SharedContracts.h"
#include "platform/json/FastRead.h"

// Applies the instantiating macros to the type lists of nine contract groups, five of which also
// have a write list. The service information, team and translation headers pass these same lists
// to the extern macros, so adding a type to a list there is enough and no line here changes. A new
// list does need its own line here, because a codec declared extern but instantiated nowhere
// leaves its callers with a link error.
ZAVUZOD_BACKUP_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_BACKUP_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
ZAVUZOD_EVENT_CONSUMER_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_HISTORY_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_SERVICE_INFO_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_TEAM_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_TEAM_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
ZAVUZOD_TRANSLATION_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_TRANSLATION_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
ZAVUZOD_USAGE_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_USER_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_USER_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
ZAVUZOD_SHARED_READ_CONTRACTS(ZAVUZOD_INSTANTIATE_READ)
ZAVUZOD_SHARED_WRITE_CONTRACTS(ZAVUZOD_INSTANTIATE_WRITE)
