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

}  // namespace Settings
