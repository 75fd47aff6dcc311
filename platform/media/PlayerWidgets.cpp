/*
 * Records what the overlay is told: triggers append to a growing feedback list or raise the
 * stalled flag, and Reset lowers that flag and counts itself but keeps the list. ToString turns a
 * feedback kind into its name.
 */
#include "platform/media/PlayerWidgets.h"

namespace Platform {

void OverlayManager::Reset() {
    stalledShown = false;
    ++resetCount;
}

void OverlayManager::TriggerFeedback(Feedback kind) { feedback.push_back(kind); }

void OverlayManager::TriggerStalled() { stalledShown = true; }

const char* ToString(OverlayManager::Feedback feedback) {
    using Feedback = OverlayManager::Feedback;
    switch (feedback) {
        case Feedback::Play:
            return "Play";
        case Feedback::Pause:
            return "Pause";
        case Feedback::SeekForward:
            return "SeekForward";
        case Feedback::SeekBack:
            return "SeekBack";
        case Feedback::VolumeUp:
            return "VolumeUp";
        case Feedback::VolumeDown:
            return "VolumeDown";
        case Feedback::VolumeMute:
            return "VolumeMute";
    }
    // Reached only by a value outside the enumeration.
    return "Play";
}

}  // namespace Platform
