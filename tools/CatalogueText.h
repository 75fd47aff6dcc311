// The catalogue's text as the screens show it: the window's glyph atlas is built from it.
#pragma once

#include <functional>
#include <string_view>

class ContentService;

namespace FlickvaneTools {

// Calls `text` with every title, genre, synopsis, name, keyword, trivia line and home row title of the loaded
// catalogue.
void ForEachCatalogueText(const ContentService& catalogue, const std::function<void(std::string_view)>& text);

}  // namespace FlickvaneTools
