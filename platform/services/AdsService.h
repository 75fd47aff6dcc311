// The interstitial-ads service: initialised once with the app's game identifier, it loads and shows full-screen
// ads by placement and answers through listener callbacks. Simulated: every answer comes a set number of
// frames after the call, on the frame loop, and each step can be told to fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class AdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdsLoadError { Unknown, NotInitialized, NoFill, InternalError, InvalidArgument, Timeout };
enum class AdsShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class AdsShowCompletionState { Completed, Skipped, Unknown };

const char* ToString(AdsInitializationError error);
const char* ToString(AdsLoadError error);
const char* ToString(AdsShowError error);
const char* ToString(AdsShowCompletionState state);

class AdsInitializationListener {
public:
    virtual ~AdsInitializationListener() = default;
    virtual void OnAdsInitialized() = 0;
    virtual void OnAdsInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

class AdsLoadListener {
public:
    virtual ~AdsLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdLoadFailed(const std::string& placementId, AdsLoadError error, const std::string& message) = 0;
};

class AdsShowListener {
public:
    virtual ~AdsShowListener() = default;
    virtual void OnAdShowFailed(const std::string& placementId, AdsShowError error, const std::string& message) = 0;
    virtual void OnAdShowStarted(const std::string& placementId) = 0;
    virtual void OnAdShowClicked(const std::string& placementId) = 0;
    virtual void OnAdShowCompleted(const std::string& placementId, AdsShowCompletionState state) = 0;
};

class AdsService {
public:
    // Main thread, while the frame loop runs. Listeners are called on the main thread; they must stay alive
    // until they are answered or forgotten.
    static void Initialize(const std::string& gameId, bool testMode, AdsInitializationListener* listener);
    static void Load(const std::string& placementId, AdsLoadListener* listener);
    static void Show(const std::string& placementId, AdsShowListener* listener);
    static bool IsInitialized();

    // Drops every answer still due to `listener` (any of its listener roles); an object that goes away
    // calls it first.
    template <class T>
    static void Forget(const T* listener) {
        ForgetObject(dynamic_cast<const void*>(listener));
    }

    // How the simulation answers. Initialisation and loading answer after their frame counts. A show reports
    // its start (or its failure) after its first frame and completes after `showFrames`; zero answers inside
    // the call itself.
    struct Simulation {
        int initializeFrames = 1;
        int loadFrames = 1;
        int showFrames = 1;
        bool failInitialize = false;
        bool failLoad = false;
        bool failShow = false;
        bool clickDuringShow = false;
        AdsShowCompletionState completion = AdsShowCompletionState::Completed;
    };
    static Simulation& simulation();

    struct Call {
        enum class Kind { Initialize, Load, Show };
        Kind kind = Kind::Initialize;
        std::string argument;  // the game identifier or the placement
        bool testMode = false;
    };
    // Every call made, in order.
    static const std::vector<Call>& Calls();
    // Whether an ad is on screen: started and not yet complete.
    static bool IsShowing();

    // Back to an uninitialised service with the default simulation; answers still due are dropped.
    static void Reset();

private:
    static void ForgetObject(const void* object);
};

}  // namespace Platform
