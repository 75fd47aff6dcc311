/*
 * Plays out a simulated ad service from one process-wide state. Initialize, Load and Show each log
 * the call and hand a closure to Schedule, which files it under a fresh id; Answer runs it once
 * its frames have passed. Success or failure is decided when the closure runs, not when the call
 * is made, so the state and failure switches of that moment count. An ad goes through
 * initialising, loading and showing in that order, and a show that starts uses up the loaded
 * placement. Nothing here takes a lock, so the calls must stay on one thread.
 */
#include "platform/services/AdsService.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/Task.h"

namespace Platform {

namespace {

struct Due {
    // Identity only: compared by ForgetObject and never dereferenced. Null when the call had no
    // listener.
    const void* object;
    std::function<void()> answer;
};

struct ServiceState {
    AdsService::Simulation simulation;
    std::vector<AdsService::Call> calls;
    bool initialized = false;
    bool showing = false;
    std::set<std::string> loaded;
    // Answers not yet given, by id. Erasing an entry is what cancels it: the waiting coroutine
    // still counts its frames, then finds nothing to run.
    std::map<std::uint64_t, Due> due;
    std::uint64_t lastId = 0;  // never reset, so an answer dropped by Reset can never match a later one
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

void Answer(std::uint64_t id) {
    auto& due = State().due;
    const auto found = due.find(id);
    if (found == due.end()) return;  // forgotten, or dropped by Reset
    // Moved out and erased before the call, because the answer may schedule, forget or reset and
    // so change the map. The local copy also keeps the captures alive while it runs.
    auto answer = std::move(found->second.answer);
    due.erase(found);
    answer();
}

// Holds only the id, not the closure, so the map alone decides whether the answer is still wanted.
Task<> AnswerLater(int frames, std::uint64_t id) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    Answer(id);
}

void Schedule(int frames, const void* object, std::function<void()> answer) {
    ServiceState& state = State();
    const std::uint64_t id = ++state.lastId;
    state.due.emplace(id, Due{object, std::move(answer)});
    // With no frames to wait, the listener is called before Schedule returns. The entry is filed
    // first even so, since Answer finds its closure by id.
    if (frames <= 0) {
        Answer(id);
        return;
    }
    // The wait belongs to the service, not to whatever routine made the call: it must not end with that
    // routine's object.
    RoutineOwner caller = Detail::CurrentOwner();
    Detail::SetCurrentOwner({});
    FireAndForget(AnswerLater(frames, id), "ads service answer");
    // Puts back the owner the caller was running under; otherwise the code after this call would
    // carry on with the empty one.
    Detail::SetCurrentOwner(std::move(caller));
}

// Casting to void yields the address of the most derived object, so one object that implements
// several listener interfaces gives the same address for each. Forget converts its argument the
// same way, which is why a single call matches every role.
template <class T>
const void* ObjectOf(const T* listener) {
    return listener != nullptr ? dynamic_cast<const void*>(listener) : nullptr;
}

}  // namespace

const char* ToString(AdsInitializationError error) {
    switch (error) {
        case AdsInitializationError::Unknown:
            return "Unknown";
        case AdsInitializationError::InternalError:
            return "InternalError";
        case AdsInitializationError::InvalidArgument:
            return "InvalidArgument";
        case AdsInitializationError::AdBlockerDetected:
            return "AdBlockerDetected";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

const char* ToString(AdsLoadError error) {
    switch (error) {
        case AdsLoadError::Unknown:
            return "Unknown";
        case AdsLoadError::NotInitialized:
            return "NotInitialized";
        case AdsLoadError::NoFill:
            return "NoFill";
        case AdsLoadError::InternalError:
            return "InternalError";
        case AdsLoadError::InvalidArgument:
            return "InvalidArgument";
        case AdsLoadError::Timeout:
            return "Timeout";
    }
    return "Unknown";
}

const char* ToString(AdsShowError error) {
    switch (error) {
        case AdsShowError::Unknown:
            return "Unknown";
        case AdsShowError::NotInitialized:
            return "NotInitialized";
        case AdsShowError::NotReady:
            return "NotReady";
        case AdsShowError::VideoPlayerError:
            return "VideoPlayerError";
        case AdsShowError::InvalidArgument:
            return "InvalidArgument";
        case AdsShowError::NoConnection:
            return "NoConnection";
        case AdsShowError::AlreadyShowing:
            return "AlreadyShowing";
        case AdsShowError::InternalError:
            return "InternalError";
    }
    return "Unknown";
}

const char* ToString(AdsShowCompletionState state) {
    switch (state) {
        case AdsShowCompletionState::Completed:
            return "Completed";
        case AdsShowCompletionState::Skipped:
            return "Skipped";
        case AdsShowCompletionState::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

void AdsService::Initialize(const std::string& gameId, bool testMode, AdsInitializationListener* listener) {
    ServiceState& state = State();
    state.calls.push_back({Call::Kind::Initialize, gameId, testMode});
    Schedule(state.simulation.initializeFrames, ObjectOf(listener), [listener, gameId] {
        ServiceState& s = State();
        // An empty identifier takes precedence over the simulated failure and reports
        // InvalidArgument. A failure leaves the flag alone, so a service that was already
        // initialised stays so.
        if (s.simulation.failInitialize || gameId.empty()) {
            if (listener != nullptr) {
                listener->OnAdsInitializationFailed(
                    gameId.empty() ? AdsInitializationError::InvalidArgument : AdsInitializationError::InternalError,
                    gameId.empty() ? "No game identifier was given." : "The simulated service failed to start.");
            }
            return;
        }
        s.initialized = true;
        if (listener != nullptr) listener->OnAdsInitialized();
    });
}

void AdsService::Load(const std::string& placementId, AdsLoadListener* listener) {
    ServiceState& state = State();
    state.calls.push_back({Call::Kind::Load, placementId});
    Schedule(state.simulation.loadFrames, ObjectOf(listener), [listener, placementId] {
        ServiceState& s = State();
        // Tested at answer time, so a Load made before initialisation has finished can still
        // succeed: with initializeFrames 1 and loadFrames 3, both called in the same frame, the
        // service is ready by the time the load answers.
        if (!s.initialized || s.simulation.failLoad) {
            if (listener != nullptr) {
                listener->OnAdLoadFailed(placementId,
                                         s.initialized ? AdsLoadError::NoFill : AdsLoadError::NotInitialized,
                                         s.initialized ? "No ad is available." : "The service is not initialised.");
            }
            return;
        }
        // A set, so loading a placement twice before showing it still gives one ad to show.
        s.loaded.insert(placementId);
        if (listener != nullptr) listener->OnAdLoaded(placementId);
    });
}

void AdsService::Show(const std::string& placementId, AdsShowListener* listener) {
    ServiceState& state = State();
    state.calls.push_back({Call::Kind::Show, placementId});
    const int frames = state.simulation.showFrames;
    // Splits the show into a wait for the start and a wait for the end. With showFrames 3 the
    // start comes after 1 frame and completion 2 later; with 1 both come in the same frame; with 0
    // both happen inside Show.
    const int startFrames = frames > 0 ? 1 : 0;
    const void* object = ObjectOf(listener);
    Schedule(startFrames, object, [listener, placementId, frames, startFrames, object] {
        ServiceState& s = State();
        AdsShowError error = AdsShowError::Unknown;
        // Doubles as the failure flag, being set in each failing branch. The first matching check
        // decides the error, and a failed show leaves the placement loaded.
        const char* message = nullptr;
        if (!s.initialized) {
            error = AdsShowError::NotInitialized;
            message = "The service is not initialised.";
        } else if (s.showing) {
            error = AdsShowError::AlreadyShowing;
            message = "An ad is already showing.";
        } else if (s.loaded.count(placementId) == 0) {
            error = AdsShowError::NotReady;
            message = "No ad has been loaded for the placement.";
        } else if (s.simulation.failShow) {
            error = AdsShowError::VideoPlayerError;
            message = "The simulated ad failed to play.";
        }
        if (message != nullptr) {
            if (listener != nullptr) listener->OnAdShowFailed(placementId, error, message);
            return;
        }
        s.loaded.erase(placementId);  // a shown ad is used up
        s.showing = true;
        if (listener != nullptr) listener->OnAdShowStarted(placementId);
        if (s.simulation.clickDuringShow && listener != nullptr) listener->OnAdShowClicked(placementId);
        Schedule(frames - startFrames, object, [listener, placementId] {
            ServiceState& after = State();
            // Cleared before the callback, so a listener that shows the next ad from there is not
            // refused as already showing.
            after.showing = false;
            if (listener != nullptr) listener->OnAdShowCompleted(placementId, after.simulation.completion);
        });
    });
}

bool AdsService::IsInitialized() { return State().initialized; }
AdsService::Simulation& AdsService::simulation() { return State().simulation; }
const std::vector<AdsService::Call>& AdsService::Calls() { return State().calls; }
bool AdsService::IsShowing() { return State().showing; }

void AdsService::Reset() {
    ServiceState& state = State();
    const std::uint64_t lastId = state.lastId;
    // Assigns in place, so references handed out by simulation() and Calls() stay valid and see
    // the defaults. If id 7 was still due, the next call gets 8 and the old wait for 7 finds no
    // entry.
    state = ServiceState{};
    state.lastId = lastId;
}

void AdsService::ForgetObject(const void* object) {
    // Calls made without a listener are filed under null, so going on would drop all of those
    // answers.
    if (object == nullptr) return;
    std::erase_if(State().due, [object](const auto& entry) { return entry.second.object == object; });
}

}  // namespace Platform
