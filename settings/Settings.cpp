/*
 * Generates one getter per setting from a single macro: each passes its variable name and compiled
 * default to Get. Nothing is cached, so a changed environment shows at the next call.
 */
#include "settings/Settings.h"

#include <cstdlib>

#include "settings/BuildSettings.h"

namespace Settings {

std::string Get(const char* name, const char* compiledDefault) {
    const char* value = std::getenv(name);
    // Null means not set; a variable set to empty text still overrides the default.
    return value != nullptr ? std::string(value) : std::string(compiledDefault);
}

// Name serves twice: as text for the environment variable and as the member of Defaults.
#define FLICKVANE_SETTING(Function, Name) \
    std::string Function() { return Get(#Name, Defaults::Name); }

FLICKVANE_SETTING(MoviesUrl, FLICKVANE_MOVIES_URL)
FLICKVANE_SETTING(PersonsUrl, FLICKVANE_PERSONS_URL)
FLICKVANE_SETTING(HomeUrl, FLICKVANE_HOME_URL)
FLICKVANE_SETTING(MoviesBackupUrl, FLICKVANE_MOVIES_BACKUP_URL)
FLICKVANE_SETTING(PersonsBackupUrl, FLICKVANE_PERSONS_BACKUP_URL)
FLICKVANE_SETTING(HomeBackupUrl, FLICKVANE_HOME_BACKUP_URL)
FLICKVANE_SETTING(SupportAddress, FLICKVANE_SUPPORT_ADDRESS)
FLICKVANE_SETTING(AdsGameId, FLICKVANE_ADS_GAME_ID)
FLICKVANE_SETTING(ProbeUrl, FLICKVANE_PROBE_URL)
FLICKVANE_SETTING(CmsHost, FLICKVANE_CMS_HOST)
FLICKVANE_SETTING(CmsApp, FLICKVANE_CMS_APP)
FLICKVANE_SETTING(DeveloperClientId, FLICKVANE_DEVELOPER_CLIENT_ID)
FLICKVANE_SETTING(AppClientId, FLICKVANE_APP_CLIENT_ID)
FLICKVANE_SETTING(CdnStorageHost, FLICKVANE_CDN_STORAGE_HOST)

#undef FLICKVANE_SETTING

}  // namespace Settings
