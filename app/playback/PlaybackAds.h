// The playback screen's interstitial ads: the schedule in playing time, the hand-over between the movie and the
// ad, and the ads service's callbacks. The screen owns one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/AdsService.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

class PlaybackPage;

class PlaybackAds : public Platform::AdsInitializationListener,
                    public Platform::AdsLoadListener,
                    public Platform::AdsShowListener {
public:
    PlaybackAds(PlaybackPage& page, Platform::Window* adWindow) : adWindow(adWindow), page_(page) {}
    PlaybackAds(const PlaybackAds&) = delete;
    PlaybackAds& operator=(const PlaybackAds&) = delete;

    Platform::Window* adWindow = nullptr;
    int adFrequency = 900;
    int firstAdTime = 10;
    bool showFirstAd = false;
    int adCount = 0;
    bool checkedFirstAd = false;
    double timeSinceLastAd = 0;
    bool interstitialReady = false;
    static constexpr const char* InterstitialPlacement = "interstitial";

    // Advances the schedule by this frame's playing time and starts an ad when one is due.
    void Update();
    // Leaving playback: a running ad sequence stops without resuming the player.
    void AbandonAdSequence();

    void OnAdsInitialized() override;
    void OnAdsInitializationFailed(Platform::AdsInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdLoadFailed(const std::string& placementId, Platform::AdsLoadError error,
                        const std::string& message) override;
    void OnAdShowFailed(const std::string& placementId, Platform::AdsShowError error,
                        const std::string& message) override;
    void OnAdShowStarted(const std::string& placementId) override;
    void OnAdShowClicked(const std::string& placementId) override;
    void OnAdShowCompleted(const std::string& placementId, Platform::AdsShowCompletionState state) override;

private:
    Platform::Task<> ShowAdSequence(std::uint64_t sequence);
    Platform::Task<> AfterAd(std::uint64_t sequence);
    Platform::Task<> RecoverFromFailedShow(std::uint64_t sequence);
    Platform::Task<> CloseAdWindow(std::uint64_t sequence);

    PlaybackPage& page_;
    // Counts the ad sequences and their abandonments: a step of a sequence that is no longer current stops.
    std::uint64_t adSequence_ = 0;
    std::uint64_t shownSequence_ = 0;
};

}  // namespace Flickvane::App
