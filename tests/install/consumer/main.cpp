// Builds both clients over one HTTP client and sends one management request to a port where nothing listens:
// the request must fail (and not hang or crash), which needs every installed library and its dependencies.
#include <cstdio>
#include <exception>
#include <memory>

#include "cms/content/FlickvaneZavuzodClient.h"
#include "cms/management/GeneralAPIClient.h"
#include "platform/tasks/SyncWait.h"

int main() {
    auto http = std::make_shared<Platform::ApiHttpClient>();
    Zavuzod::Morlo::GeneralAPIClient management(http);
    management.BaseUrl = "http://127.0.0.1:1";
    FlickvaneZavuzod::FlickvaneZavuzodClient content(http);
    try {
        Platform::SyncWait(management.Ping_GetPingAsync());
    } catch (const std::exception& error) {
        std::printf("the ping failed as it should: %s\n", error.what());
        return 0;
    }
    std::puts("the ping to a closed port succeeded");
    return 1;
}
