// Helpers shared by the screens: a page's window object, its hidden template holder, and what the app's
// services in the scene offer.
#pragma once

#include <string>

#include "app/catalogue/Bookmarks.h"
#include "app/catalogue/ContentService.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

// An object with a closed window titled after it.
Platform::GameObject& PageObject(Platform::Scene& scene, const std::string& name, Platform::GameObject* parent);
// A hidden object under `parent` that holds a screen's templates.
Platform::GameObject& TemplateHolder(Platform::Scene& scene, Platform::GameObject& parent);
// The catalogue loader once it has loaded, else null (also in a scene without the app's services).
const ContentService* LoadedCatalogue(const Platform::Scene& scene);
// The bookmark store, or null in a scene without the app's services.
Bookmarks* BookmarkStore(const Platform::Scene& scene);

}  // namespace Flickvane::App
