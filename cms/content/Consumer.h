// The content client's test behaviour: fetches a token as the Android app, builds a content client, runs one
// keyword query and logs the titles it found.
#pragma once

#include <memory>

#include "cms/content/FlickvaneZavuzodClient.h"
#include "cms/content/TrackedRoutine.h"
#include "cms/content/ZavuzodAuthenticator.h"
#include "platform/engine/Scene.h"

// The Android app client's secret comes from the environment, never from the build.
inline constexpr const char* AppClientSecretVariable = "FLICKVANE_APP_CLIENT_SECRET";

class Consumer : public Platform::Behaviour {
public:
    std::shared_ptr<FlickvaneZavuzod::FlickvaneZavuzodClient> client;  // set by the start sequence
    std::shared_ptr<Flickvane::CMS::RoutineState> startRoutine;

protected:
    void Start() override;

private:
    Platform::Task<> Run();

    std::unique_ptr<Flickvane::CMS::ZavuzodAuthenticator> authenticator_;
};
