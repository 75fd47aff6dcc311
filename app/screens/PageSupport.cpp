/*
 * Creates the window object and the inactive template holder that pages are built on, and reaches
 * the catalogue and bookmark store through the scene's ScreenServices.
 */
#include "app/screens/PageSupport.h"

#include "app/screens/ScreenServices.h"

using namespace Platform;

namespace Flickvane::App {

GameObject& PageObject(Scene& scene, const std::string& name, GameObject* parent) {
    GameObject& object = scene.CreateObject(name, parent);
    object.AddComponent<Window>().title = name;
    return object;
}

GameObject& TemplateHolder(Scene& scene, GameObject& parent) {
    GameObject& holder = scene.CreateObject("Templates", &parent);
    holder.SetActive(false);
    return holder;
}

const ContentService* LoadedCatalogue(const Scene& scene) {
    // Looked up afresh on each call, so a page that polls notices when the catalogue becomes
    // available.
    const ScreenServices* services = ScreenServices::Of(scene);
    return services != nullptr ? services->Catalogue() : nullptr;
}

Bookmarks* BookmarkStore(const Scene& scene) {
    const ScreenServices* services = ScreenServices::Of(scene);
    return services != nullptr ? &services->BookmarkStore() : nullptr;
}

}  // namespace Flickvane::App
