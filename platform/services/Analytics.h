// The analytics service: design events with an optional value and error events with a severity, recorded
// in order so that a host can forward them and tests can read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/tasks/Event.h"

namespace Platform {

enum class ErrorSeverity { Undefined, Debug, Info, Warning, Error, Critical };

struct AnalyticsEvent {
    enum class Kind { Design, Error } kind = Kind::Design;
    std::string id;               // design events: the event id; error events: the message
    std::optional<double> value;  // design events only
    ErrorSeverity severity = ErrorSeverity::Undefined;
};

class Analytics {
public:
    static void Initialize();
    static bool IsInitialized();
    static void NewDesignEvent(const std::string& eventId);
    static void NewDesignEvent(const std::string& eventId, double value);
    static void NewErrorEvent(ErrorSeverity severity, const std::string& message);

    static const std::vector<AnalyticsEvent>& Events();
    static Event<const AnalyticsEvent&>& OnEvent();
    static void Reset();

    // One line describing the event, for logs.
    static std::string Describe(const AnalyticsEvent& event);
};

const char* ToString(ErrorSeverity severity);

}  // namespace Platform
