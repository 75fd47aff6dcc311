#include "app/screens/PageSupport.h"

#include "app/flow/AppManager.h"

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

const ContentService* LoadedCatalogue() {
    const auto& service = AppManager::contentService;
    return service && service->Inited ? service.get() : nullptr;
}

}  // namespace Flickvane::App
