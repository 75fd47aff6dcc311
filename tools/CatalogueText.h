// The catalogue's text as the screens show it: the window's glyph atlas is built from it.
#pragma once

#include <functional>
#include <string_view>

class ContentService;

namespace Platform {
class Scene;
}

namespace FlickvaneTools {

// Calls `text` with every title, genre, synopsis, name, keyword, trivia line and home row title of the loaded
// catalogue; `prose` is true for synopses and trivia, which the screens draw in the regular font only.
void ForEachCatalogueText(const ContentService& catalogue,
                          const std::function<void(std::string_view text, bool prose)>& text);

// Once the app's catalogue has loaded, hands its text to `text`, once (a routine of a new object of `scene`).
void WhenTheCatalogueLoads(Platform::Scene& scene, std::function<void(std::string_view text, bool prose)> text);

}  // namespace FlickvaneTools
