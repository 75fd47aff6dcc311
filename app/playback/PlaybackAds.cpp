/*
 * Decides when an interstitial is due and leads the movie through pause, ad and resume. Each frame
 * adds playing time to a counter, and a due ad starts a coroutine that pauses the player, opens
 * the ad window and calls the ads service. The service's callbacks then start a second coroutine
 * that requests the next ad, closes the window and resumes the movie. Every sequence carries a
 * number that is compared again after each wait, so leaving playback stops whatever step is
 * pending.
 */
#include "app/playback/PlaybackAds.h"

#include <fmt/format.h>

#include <functional>

#include "app/playback/PlaybackPage.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tasks/FrameDispatcher.h"

using namespace Platform;

namespace Flickvane::App {

void PlaybackAds::Update() {
    if (!page_.controls._mediaPlayer->IsPlaying()) return;  // a paused or stopped movie does not advance the schedule
    timeSinceLastAd += Time::deltaTime() * Time::timeScale();
    // With showFirstAd on and the default times, the first ad is due once the counter passes 10 s
    // and later ones once it passes 900 s.
    const bool firstAdDue = timeSinceLastAd > firstAdTime && !checkedFirstAd && showFirstAd;
    const bool adDue = timeSinceLastAd > adFrequency;
    // Outside a movie the counter still grows, but no ad starts.
    if (!page_.isPlayingMovie || !(firstAdDue || adDue)) return;
    // Set even when no ad is loaded, so the early first-ad chance is used up after one attempt.
    checkedFirstAd = true;
    timeSinceLastAd = 0;
    if (interstitialReady) {
        const std::uint64_t sequence = ++adSequence_;
        page_.StartCoroutine([this, sequence] { return ShowAdSequence(sequence); });
    } else {
        timeSinceLastAd = -5;  // the next attempt comes five seconds later than a regular one
    }
}

Task<> PlaybackAds::ShowAdSequence(std::uint64_t sequence) {
    page_.controls._mediaPlayer->Pause();
    if (adWindow != nullptr) {
        adWindow->Open();
        // The awaiter gets a pointer to this function, which stays valid because locals live in
        // the coroutine frame across the wait. The sequence test ends the wait if the window never
        // reaches Opened after an abandonment.
        const std::function<bool()> opened = [this, sequence] {
            return adWindow->status() == WindowStatus::Opened || sequence != adSequence_;
        };
        co_await WaitUntilAwaiter(&opened);
    }
    if (sequence != adSequence_) co_return;
    co_await DelayAwaiter(3000);
    if (sequence != adSequence_) co_return;  // playback was left meanwhile
    ++adCount;
    Log::Info("Show ad");
    // Used up by this show: a failed reload makes the next due ad wait for a new one.
    interstitialReady = false;
    // Stored before Show, because the callbacks carry no sequence number and adSequence_ may have
    // moved on by the time they arrive.
    shownSequence_ = sequence;
    AdsService::Show(InterstitialPlacement, this);
}

// Also returns when the sequence is abandoned during the wait, so callers must compare the number
// again before resuming the player.
Task<> PlaybackAds::CloseAdWindow(std::uint64_t sequence) {
    if (adWindow == nullptr) co_return;
    adWindow->Close();
    const std::function<bool()> closed = [this, sequence] {
        return adWindow->status() == WindowStatus::Closed || sequence != adSequence_;
    };
    co_await WaitUntilAwaiter(&closed);
}

Task<> PlaybackAds::AfterAd(std::uint64_t sequence) {
    // Requested before the sequence check, so the next ad is loaded even if playback was left
    // during this one.
    AdsService::Load(InterstitialPlacement, this);
    if (sequence != adSequence_) co_return;  // playback was left during the ad: there is nothing to resume
    timeSinceLastAd = 0;
    checkedFirstAd = true;
    co_await DelayAwaiter(1000);
    if (sequence != adSequence_) co_return;
    co_await CloseAdWindow(sequence);
    if (sequence != adSequence_) co_return;
    page_.controls._mediaPlayer->Play();
}

// Resumes without the one-second pause of AfterAd; the counter was already reset when the ad
// became due.
Task<> PlaybackAds::RecoverFromFailedShow(std::uint64_t sequence) {
    AdsService::Load(InterstitialPlacement, this);
    if (sequence != adSequence_) co_return;
    co_await CloseAdWindow(sequence);
    if (sequence != adSequence_) co_return;
    page_.controls._mediaPlayer->Play();
}

void PlaybackAds::AbandonAdSequence() {
    // Raising the number first makes every waiting step see itself as outdated, so none of them
    // reaches Play.
    ++adSequence_;
    if (adWindow != nullptr && adWindow->IsOpen()) adWindow->Close();
}

void PlaybackAds::OnAdsInitialized() { AdsService::Load(InterstitialPlacement, this); }

void PlaybackAds::OnAdsInitializationFailed(AdsInitializationError error, const std::string& message) {
    Log::Error(fmt::format("Ads initialization failed: {} - {}", ToString(error), message));
}

void PlaybackAds::OnAdLoaded(const std::string& placementId) {
    if (placementId == InterstitialPlacement) interstitialReady = true;
}

void PlaybackAds::OnAdLoadFailed(const std::string& placementId, AdsLoadError error, const std::string& message) {
    Log::Error("Could not load placement " + placementId + " " + ToString(error) + " " + message);
}

void PlaybackAds::OnAdShowFailed(const std::string& placementId, AdsShowError error, const std::string& message) {
    Log::Error("Could not show placement " + placementId + " " + ToString(error) + " " + message);
    // Without this the movie would stay paused under the ad window.
    const std::uint64_t sequence = shownSequence_;
    page_.StartCoroutine([this, sequence] { return RecoverFromFailedShow(sequence); });
}

void PlaybackAds::OnAdShowStarted(const std::string&) { Log::Info("Ad started showing"); }

void PlaybackAds::OnAdShowClicked(const std::string&) { Log::Info("Ad clicked!"); }

// The completion state is ignored, so the movie resumes in the same way whatever the service
// reports.
void PlaybackAds::OnAdShowCompleted(const std::string&, AdsShowCompletionState) {
    const std::uint64_t sequence = shownSequence_;
    page_.StartCoroutine([this, sequence] { return AfterAd(sequence); });
}

}  // namespace Flickvane::App
