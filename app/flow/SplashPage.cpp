#include "app/flow/SplashPage.h"

#include <cmath>
#include <string>

namespace Flickvane::App {

void SplashPage::Start() { text->text = "Loading...0%"; }

void SplashPage::SetProgress(int step, int steps) {
    const float percent = static_cast<float>(step) * 100.0f / static_cast<float>(steps);
    // A zero step count would make the percentage infinite; converting that to an integer is undefined.
    const int shown = std::isfinite(percent) ? static_cast<int>(percent) : 0;
    text->text = "Loading..." + std::to_string(shown) + "%";
}

}  // namespace Flickvane::App
