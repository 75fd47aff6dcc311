#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Platform {

namespace {
Scene* gActive = nullptr;
}

Scene& Behaviour::scene() const { return gameObject_->scene(); }

void Detail::ReportRoutineFailure(std::exception_ptr error) { Log::Exception(error); }

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {}

GameObject::~GameObject() {
    for (auto it = behaviours_.rbegin(); it != behaviours_.rend(); ++it) (*it)->OnDestroy();
    while (!behaviours_.empty()) behaviours_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->active_) return false;
    }
    return true;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
}

void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    behaviour->gameObject_ = this;
    Behaviour& added = *behaviour;
    behaviours_.push_back(std::move(behaviour));
    added.Awake();
}

Scene::Scene() {
    if (gActive == nullptr) gActive = this;
}

Scene::~Scene() {
    // Children first, so that no behaviour outlives its parent object.
    while (!objects_.empty()) DestroyNow(*objects_.back());
    if (gActive == this) gActive = nullptr;
}

Scene* Scene::Active() { return gActive; }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& created = *objects_.back();
    if (parent != nullptr) created.SetParent(parent);
    return created;
}

void Scene::Destroy(GameObject& object) {
    if (steppingDepth_ > 0) {
        if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end()) {
            pendingDestroy_.push_back(&object);
        }
        return;
    }
    DestroyNow(object);
}

void Scene::DestroyNow(GameObject& object) {
    while (!object.children().empty()) DestroyNow(*object.children().back());
    object.SetParent(nullptr);
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == objects_.end()) return;
    std::unique_ptr<GameObject> doomed = std::move(*it);
    objects_.erase(it);
}

void Scene::FlushDestroyed() {
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (GameObject* object : pending) {
        const bool stillThere =
            std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
        if (stillThere) DestroyNow(*object);
    }
}

void Scene::Load(const std::function<void(Scene&)>& build) {
    std::vector<GameObject*> doomed;
    for (const auto& object : objects_) {
        if (!object->keptAcrossLoads && object->parent() == nullptr) doomed.push_back(object.get());
    }
    for (GameObject* object : doomed) DestroyNow(*object);
    if (build) build(*this);
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> all;
    all.reserve(objects_.size());
    for (const auto& object : objects_) all.push_back(object.get());
    return all;
}

GameObject* Scene::FindObject(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object->name == name) return object.get();
    }
    return nullptr;
}

template <class Visit>
void Scene::ForEachActiveBehaviour(Visit&& visit) {
    ++steppingDepth_;
    // Objects created during the step join from the next step; indices keep the walk valid while it grows.
    const std::size_t objectCount = objects_.size();
    for (std::size_t i = 0; i < objectCount && i < objects_.size(); ++i) {
        GameObject* object = objects_[i].get();
        if (!object->activeInHierarchy()) continue;
        if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) != pendingDestroy_.end()) continue;
        const std::size_t behaviourCount = object->behaviours().size();
        for (std::size_t b = 0; b < behaviourCount; ++b) visit(*object->behaviours()[b]);
    }
    --steppingDepth_;
    if (steppingDepth_ == 0) FlushDestroyed();
}

void Scene::StartPending() {
    ForEachActiveBehaviour([](Behaviour& behaviour) {
        if (behaviour.started_) return;
        behaviour.started_ = true;
        behaviour.Start();
    });
}

void Scene::RunUpdates() {
    ForEachActiveBehaviour([](Behaviour& behaviour) {
        if (behaviour.started_) behaviour.Update();
    });
}

void Scene::RunOnGUI() {
    ForEachActiveBehaviour([](Behaviour& behaviour) {
        if (behaviour.started_) behaviour.OnGUI();
    });
}

}  // namespace Platform
