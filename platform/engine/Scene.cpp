/*
 * Owns the scene's objects and walks their behaviours through the start, update and GUI steps.
 * Attach enters a behaviour in all three step lists, and it drops out of a list once that step has
 * nothing left to do for it. Departures leave null holes instead of shifting entries, so that
 * stored slot indices and running walks stay valid; the holes are squeezed out later. Destruction
 * asked for during a step is queued, and carried out when the outermost step ends.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Platform {

namespace {
Scene* gActive = nullptr;
// The same value the header gives new slots: not in that step's list.
constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);
}  // namespace

Scene& Behaviour::scene() const { return gameObject_->scene(); }

void Detail::ReportRoutineFailure(std::exception_ptr error) { Log::Exception(error); }

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {}

GameObject::~GameObject() {
    // OnDestroy runs for all behaviours before the first is freed, so each can still reach its
    // siblings.
    for (auto it = behaviours_.rbegin(); it != behaviours_.rend(); ++it) (*it)->OnDestroy();
    while (!behaviours_.empty()) {
        // The step lists hold raw pointers, so each entry is nulled before its behaviour is freed.
        for (int step = 0; step < 3; ++step) scene_->Leave(*behaviours_.back(), static_cast<Scene::Step>(step));
        behaviours_.pop_back();
    }
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->active_) return false;
    }
    return true;
}

// The parent must not be a descendant of this object: walks up the tree end only at a null parent.
void GameObject::SetParent(GameObject* parent) {
    if (parent_ != nullptr) {
        // Searched from the back: containers are emptied from their last child.
        auto& siblings = parent_->children_;
        const auto at = std::find(siblings.rbegin(), siblings.rend(), this);
        // A reverse iterator's base() points one element further on, so it is advanced first: in
        // [a, b, c], finding b gives a base at c, and the next one's base is b.
        if (at != siblings.rend()) siblings.erase(std::next(at).base());
    }
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
}

void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    behaviour->gameObject_ = this;
    // Object number in the high bits, place on the object in the low 16: the second behaviour of
    // object 3 gets 3 * 65536 + 1 = 196609. Places past 65535 share a key.
    behaviour->order_ = (sequence_ << 16) | std::min<std::uint64_t>(behaviours_.size(), 0xffff);
    Behaviour& added = *behaviour;
    behaviours_.push_back(std::move(behaviour));
    // Enlisted before Awake, so behaviours that Awake itself adds are listed after this one.
    scene_->Enlist(added);
    added.Awake();
}

Scene::Scene() {
    // The first scene becomes the active one; a scene built while it lives does not displace it.
    if (gActive == nullptr) gActive = this;
}

Scene::~Scene() {
    // Children first, so that no behaviour outlives its parent object.
    while (!objects_.empty()) {
        if (objects_.back() == nullptr) {
            objects_.pop_back();
            continue;
        }
        DestroyNow(*objects_.back());
    }
    if (gActive == this) gActive = nullptr;
}

Scene* Scene::Active() { return gActive; }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& created = *objects_.back();
    created.sequence_ = nextSequence_++;
    created.slot_ = objects_.size() - 1;
    if (parent != nullptr) created.SetParent(parent);
    return created;
}

void Scene::Destroy(GameObject& object) {
    // A running step still holds references to the behaviour and its object, so freeing must wait.
    if (steppingDepth_ > 0) {
        if (!object.doomed_) {
            object.doomed_ = true;
            // The token is kept beside the pointer to tell later whether the object still exists.
            // Only this object is marked; its children are still visited until the step ends.
            pendingDestroy_.emplace_back(&object, object.Owner());
        }
        return;
    }
    DestroyNow(object);
}

void Scene::DestroyNow(GameObject& object) {
    while (!object.children().empty()) DestroyNow(*object.children().back());
    // Also shrinks the parent's child list, which the parent's own loop above relies on to finish.
    object.SetParent(nullptr);
    // A slot that no longer holds this object means its destruction is already under way.
    if (object.slot_ >= objects_.size() || objects_[object.slot_].get() != &object) return;
    // Emptying the slot first hides the object from lookups while its OnDestroy runs at the end of
    // this scope.
    std::unique_ptr<GameObject> doomed = std::move(objects_[object.slot_]);
    ++objectHoles_;
}

void Scene::FlushDestroyed() {
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    // An object destroyed with its parent earlier in the list is gone already: its token has expired.
    for (auto& [object, alive] : pending) {
        if (!alive.expired()) DestroyNow(*object);
    }
    CompactObjects();
}

void Scene::CompactObjects() {
    // Compacts only from 64 holes on and when at least half the list is empty: 64 holes in 100
    // entries qualify, in 200 they do not. This keeps the cost of renumbering small per destroyed
    // object.
    if (objectHoles_ < 64 || objectHoles_ * 2 < objects_.size()) return;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    objectHoles_ = 0;
}

void Scene::Load(const std::function<void(Scene&)>& build) {
    std::vector<GameObject*> doomed;
    for (const auto& object : objects_) {
        // Only roots are judged. Children share their root's fate, whatever their own flag says.
        if (object != nullptr && !object->keptAcrossLoads && object->parent() == nullptr) {
            doomed.push_back(object.get());
        }
    }
    // Roots are gathered first, because destroying them empties slots in the list being read.
    for (GameObject* object : doomed) DestroyNow(*object);
    CompactObjects();
    if (build) build(*this);
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> all;
    all.reserve(objects_.size() - objectHoles_);
    for (const auto& object : objects_) {
        if (object != nullptr) all.push_back(object.get());
    }
    return all;
}

GameObject* Scene::FindObject(const std::string& name) const {
    // The earliest created match wins, and inactive objects count too.
    for (const auto& object : objects_) {
        if (object != nullptr && object->name == name) return object.get();
    }
    return nullptr;
}

std::size_t Scene::StepSize(int step) const {
    const StepList& list = steps_[step];
    return list.entries.size() - list.holes;
}

void Scene::Enlist(Behaviour& behaviour) {
    for (int step = 0; step < 3; ++step) {
        StepList& list = steps_[step];
        if (!list.entries.empty() && list.entries.back() != nullptr && list.entries.back()->order_ > behaviour.order_) {
            // Just flags the list, since a walk may be using it; Prepare sorts later.
            list.sorted = false;
        }
        behaviour.slots_[step] = list.entries.size();
        list.entries.push_back(&behaviour);
    }
}

void Scene::Leave(Behaviour& behaviour, Step step) {
    std::size_t& slot = behaviour.slots_[step];
    // Makes a second call harmless: a behaviour may leave by itself and again when its object is
    // destroyed.
    if (slot == NoSlot) return;
    StepList& list = steps_[step];
    list.entries[slot] = nullptr;
    ++list.holes;
    slot = NoSlot;
}

void Scene::Prepare(Step step) {
    StepList& list = steps_[step];
    if (list.sorted && (list.holes < 64 || list.holes * 2 < list.entries.size())) return;
    // Nulls must go before the sort, whose comparison dereferences both entries.
    std::erase(list.entries, nullptr);
    if (!list.sorted) {
        std::stable_sort(list.entries.begin(), list.entries.end(),
                         [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; });
    }
    // Entries have moved, so each behaviour learns its new slot; a stale one would make Leave null
    // out another behaviour.
    for (std::size_t i = 0; i < list.entries.size(); ++i) list.entries[i]->slots_[step] = i;
    list.holes = 0;
    list.sorted = true;
}

template <class Visit>
void Scene::RunStep(Step step, Visit&& visit) {
    // Reordering only outside another step's walk, whose indices it would move.
    if (steppingDepth_ == 0) Prepare(step);
    ++steppingDepth_;
    // Behaviours added during the step join from the next step; indices keep the walk valid while it grows.
    const std::size_t count = steps_[step].entries.size();
    for (std::size_t i = 0; i < count && i < steps_[step].entries.size(); ++i) {
        Behaviour* behaviour = steps_[step].entries[i];
        if (behaviour == nullptr) continue;
        const GameObject& object = *behaviour->gameObject_;
        // Checked right before each visit, so deactivating or destroying an object takes effect on
        // its later behaviours within the same step.
        if (object.doomed_ || !object.activeInHierarchy()) continue;
        visit(*behaviour);
    }
    --steppingDepth_;
    // A nested step leaves the queue alone, as the outer walk may still be inside a queued object.
    if (steppingDepth_ == 0) FlushDestroyed();
}

void Scene::StartPending() {
    RunStep(StartStep, [this](Behaviour& behaviour) {
        if (!behaviour.started_) {
            // Set before the call, so a nested start step run from Start cannot start it twice.
            // Behaviours of inactive objects are skipped by the walk and stay listed until their
            // object is active.
            behaviour.started_ = true;
            behaviour.Start();
        }
        Leave(behaviour, StartStep);
    });
}

void Scene::RunUpdates() {
    RunStep(UpdateStep, [this](Behaviour& behaviour) {
        // An object activated during this step may hold behaviours not started yet; they wait for
        // the next frame's start step.
        if (!behaviour.started_) return;
        behaviour.Update();
        // The base method sets this bit, so an override that calls Behaviour::Update is also
        // dropped after its first run.
        if ((behaviour.defaults_ & Behaviour::NoUpdate) != 0) Leave(behaviour, UpdateStep);
    });
}

void Scene::RunOnGUI() {
    RunStep(GuiStep, [this](Behaviour& behaviour) {
        if (!behaviour.started_) return;
        behaviour.OnGUI();
        // Read after the call, since the bit appears only once the base OnGUI has run; an inactive
        // object's behaviour thus stays listed.
        if ((behaviour.defaults_ & Behaviour::NoOnGUI) != 0) Leave(behaviour, GuiStep);
    });
}

}  // namespace Platform
