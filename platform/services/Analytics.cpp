/*
 * Keeps an in-memory log of analytics events and announces each new one. The design and error
 * calls all go through Record, which appends the event and then raises it to the subscribers.
 * Initialize only sets a flag; recording does not depend on it.
 */
#include "platform/services/Analytics.h"

#include <fmt/format.h>

#include <utility>

namespace Platform {

namespace {
struct AnalyticsState {
    bool initialized = false;
    std::vector<AnalyticsEvent> events;
    Event<const AnalyticsEvent&> onEvent;
};
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}
void Record(AnalyticsEvent event) {
    State().events.push_back(std::move(event));
    // Raised after the append, so a handler that reads Events() finds this event there. The
    // reference points into the log, whose growth may move its entries, so a handler that keeps
    // the event must copy it.
    State().onEvent.Raise(State().events.back());
}
}  // namespace

void Analytics::Initialize() { State().initialized = true; }
bool Analytics::IsInitialized() { return State().initialized; }

void Analytics::NewDesignEvent(const std::string& eventId) { Record({AnalyticsEvent::Kind::Design, eventId, {}, {}}); }

void Analytics::NewDesignEvent(const std::string& eventId, double value) {
    Record({AnalyticsEvent::Kind::Design, eventId, value, {}});
}

void Analytics::NewErrorEvent(ErrorSeverity severity, const std::string& message) {
    Record({AnalyticsEvent::Kind::Error, message, {}, severity});
}

const std::vector<AnalyticsEvent>& Analytics::Events() { return State().events; }
Event<const AnalyticsEvent&>& Analytics::OnEvent() { return State().onEvent; }

// Subscribers to OnEvent survive a reset and go on receiving later events.
void Analytics::Reset() {
    State().initialized = false;
    State().events.clear();
}

const char* ToString(ErrorSeverity severity) {
    switch (severity) {
        case ErrorSeverity::Debug:
            return "Debug";
        case ErrorSeverity::Info:
            return "Info";
        case ErrorSeverity::Warning:
            return "Warning";
        case ErrorSeverity::Error:
            return "Error";
        case ErrorSeverity::Critical:
            return "Critical";
        case ErrorSeverity::Undefined:
            break;
    }
    return "Undefined";
}

std::string Analytics::Describe(const AnalyticsEvent& event) {
    if (event.kind == AnalyticsEvent::Kind::Error) {
        return fmt::format("analytics error event ({}): {}", ToString(event.severity), event.id);
    }
    // Tests whether a value was given, not its size, so a recorded 0 is still printed.
    if (event.value) return fmt::format("analytics design event: {} = {}", event.id, *event.value);
    return fmt::format("analytics design event: {}", event.id);
}

}  // namespace Platform
