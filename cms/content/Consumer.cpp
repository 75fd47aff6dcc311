#include "cms/content/Consumer.h"

#include <stdexcept>

#include "cms/content/FlickvaneClientX.h"
#include "cms/content/Secrets.h"
#include "platform/engine/Log.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadSwitch.h"
#include "settings/Settings.h"

void Consumer::Start() {
    startRoutine = Flickvane::CMS::StartTrackedRoutine(*this, [this] { return Run(); });
}

Platform::Task<> Consumer::Run() {
    authenticator_ = std::make_unique<Flickvane::CMS::ZavuzodAuthenticator>(
        Settings::CmsHost() + "/identity-server/connect/token", Settings::AppClientId(),
        Flickvane::CMS::RequireSecret(AppClientSecretVariable));
    auto http = std::make_shared<Platform::ApiHttpClient>();
    Platform::Task<std::string> fetching = authenticator_->GetAccessToken();
    const std::string token = co_await fetching;
    http->SetDefaultHeader("Authorization", "Bearer " + token);
    client = std::make_shared<FlickvaneZavuzod::FlickvaneZavuzodClient>(http);
    client->SetBaseUrl(Settings::CmsHost() + "/");

    // The call outlives the behaviour if its object is destroyed meanwhile; so does the client it runs on.
    const std::shared_ptr<FlickvaneZavuzod::FlickvaneZavuzodClient> running = client;
    Platform::Task<FlickvaneZavuzod::MovieContentResultDto> querying =
        FlickvaneClientX::GetMoviesWithKeywordSubstring(*running, "wester");
    const FlickvaneZavuzod::MovieContentResultDto page = co_await querying;
    // The log lines belong to the frame loop; the query functions come back to it when called there.
    const Platform::FrameDispatcher* loop = Platform::FrameDispatcher::Main();
    if (loop == nullptr || !loop->IsMainThread()) co_await Platform::SwitchToMainThread();
    for (const auto& item : page.Items) {
        if (!item || !item->Data.Title || !item->Data.Title->count("iv"))
            throw std::runtime_error("A movie of the reply has no invariant title.");
        Platform::Log::Info(item->Data.Title->at("iv").value_or(""));
    }
}
