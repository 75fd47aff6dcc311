// Build settings with their run-time override: the environment variable of the same name wins when set.
#pragma once

#include <string>

namespace Settings {

// The value of the named setting: the environment variable `name` when it is set, else `compiledDefault`.
std::string Get(const char* name, const char* compiledDefault);

std::string MoviesUrl();
std::string PersonsUrl();
std::string HomeUrl();
std::string MoviesBackupUrl();
std::string PersonsBackupUrl();
std::string HomeBackupUrl();
std::string SupportAddress();
// The interstitial-ads service's game identifier: public, not a secret.
std::string AdsGameId();
std::string ProbeUrl();

// The CMS: its root URL (no trailing "/"), the app that holds the catalogue, and the OAuth client ids of the
// tools and of the app. The clients' secrets are not settings: they come from the environment at run time.
std::string CmsHost();
std::string CmsApp();
std::string DeveloperClientId();
std::string AppClientId();
// The CDN storage API's root URL (no trailing "/"); its access key, too, comes from the environment.
std::string CdnStorageHost();

}  // namespace Settings
