// The splash window: shows the catalogue's loading progress.
#pragma once

#include "platform/ui/ViewBehaviour.h"
#include "platform/ui/Widgets.h"

namespace Flickvane::App {

class SplashPage : public Platform::ViewBehaviour {
public:
    explicit SplashPage(Platform::TextLabel* text) : text(text) {}

    Platform::TextLabel* text;

    // Shows "Loading..." + P + "%", P being step * 100 / steps in single precision, truncated.
    void SetProgress(int step, int steps);

protected:
    void Start() override;
};

}  // namespace Flickvane::App
