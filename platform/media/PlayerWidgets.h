// Widgets of the video player's kit: the overlay that flashes feedback icons over the video, and the bar that
// draws time segments given as pairs of fractions. Both keep what they were told, for a renderer to draw.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/Scene.h"

namespace Platform {

class OverlayManager : public Behaviour {
public:
    enum class Feedback { Play, Pause, SeekForward, SeekBack, VolumeUp, VolumeDown, VolumeMute };

    // Clears the stalled display; the frame's own state is rebuilt after each reset.
    void Reset();
    void TriggerFeedback(Feedback feedback);
    void TriggerStalled();

    // Every feedback triggered, oldest first.
    std::vector<Feedback> feedback;
    // Whether the stalled display is shown now (since the last reset).
    bool stalledShown = false;
    int resetCount = 0;
};

const char* ToString(OverlayManager::Feedback feedback);

class SegmentsBar : public Behaviour {
public:
    // Each segment runs from its first fraction to its second, both between 0 and 1 of the bar.
    std::vector<std::pair<float, float>> segments;
};

}  // namespace Platform
