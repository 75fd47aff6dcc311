// Points the app's catalogue URL settings at a loopback server for the length of a test: the primaries under
// one path prefix, the backups under another.
#pragma once

#include <string>

#include "tests/support/LoopbackServer.h"
#include "tests/support/ScopedEnvironment.h"

inline void PointCatalogueAt(ScopedEnvironment& environment, const LoopbackServer& server,
                             const std::string& primaryPrefix = "/cdn", const std::string& backupPrefix = "/cms") {
    const std::pair<const char*, const char*> files[] = {
        {"MOVIES", "movies.json"}, {"PERSONS", "persons.json"}, {"HOME", "home.json"}};
    for (const auto& [name, file] : files) {
        environment.Set(std::string("FLICKVANE_") + name + "_URL", server.Url(primaryPrefix + "/" + file));
        environment.Set(std::string("FLICKVANE_") + name + "_BACKUP_URL", server.Url(backupPrefix + "/" + file));
    }
}
