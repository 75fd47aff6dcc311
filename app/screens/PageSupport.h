// Scene-building helpers shared by the screens: a page's window object and its hidden template holder.
#pragma once

#include <string>

#include "app/catalogue/ContentService.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Window.h"

namespace Flickvane::App {

// An object with a closed window titled after it.
Platform::GameObject& PageObject(Platform::Scene& scene, const std::string& name, Platform::GameObject* parent);
// A hidden object under `parent` that holds a screen's templates.
Platform::GameObject& TemplateHolder(Platform::Scene& scene, Platform::GameObject& parent);
// The catalogue loader once it has loaded, else null.
const ContentService* LoadedCatalogue();

}  // namespace Flickvane::App
