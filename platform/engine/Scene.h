// Scene objects and their behaviours: created, started before their first update, updated once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/tasks/Task.h"

namespace Platform {

class GameObject;
class Scene;

// A behaviour of a scene object. `Awake` runs when it is added, `Start` before its first update, `Update`
// once per frame and `OnGUI` after the frame's routines, while its object is active.
class Behaviour {
public:
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Scene& scene() const;

    // Starts `routine` (a callable returning Task<>, kept alive while the routine runs) as a routine of this
    // behaviour's object: its frame-loop waits stop once the object has been destroyed. A failure is logged.
    template <class Routine>
    void StartCoroutine(Routine&& routine);

    bool started() const { return started_; }

protected:
    Behaviour() = default;
    virtual void Awake() {}
    // The defaults note that they are not overridden, so that the scene stops calling them: a scene of
    // thousands of tiles then costs per frame only what its behaviours really do each frame.
    virtual void Start() { defaults_ |= NoStart; }
    virtual void Update() { defaults_ |= NoUpdate; }
    virtual void OnGUI() { defaults_ |= NoOnGUI; }
    // Runs when the behaviour's object is destroyed, before the behaviour goes.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    enum : unsigned char { NoStart = 1, NoUpdate = 2, NoOnGUI = 4 };
    GameObject* gameObject_ = nullptr;
    bool started_ = false;
    unsigned char defaults_ = 0;
    std::uint64_t order_ = 0;  // the object's creation order, then the behaviour's place on the object
    // Where the scene's step lists hold this behaviour (see Scene::Step), for removal in constant time.
    std::size_t slots_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    // Destroys the behaviours, newest first, after each one's OnDestroy.
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    Transform transform;

    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return active_; }
    // Active when it and every parent are active.
    bool activeInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* parent);
    const std::vector<GameObject*>& children() const { return children_; }

    // Adds a behaviour and runs its Awake at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *behaviour;
        Attach(std::move(behaviour));
        return added;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& behaviour : behaviours_) {
            if (auto* typed = dynamic_cast<T*>(behaviour.get())) return typed;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Routines of this object hold this token; it expires when the object is destroyed.
    RoutineOwner Owner() const { return alive_; }

    bool keptAcrossLoads = false;

private:
    friend class Scene;
    void Attach(std::unique_ptr<Behaviour> behaviour);

    Scene* scene_;
    std::uint64_t sequence_ = 0;  // creation order, the order in which the frame steps visit objects
    std::size_t slot_ = 0;        // index in the scene's object list
    bool doomed_ = false;         // destruction pending at the end of the frame step
    bool active_ = true;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the frame loop runs, or null.
    static Scene* Active();

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys the object and its children at the end of the current frame step, or at once when no frame
    // is running.
    void Destroy(GameObject& object);
    void DontDestroyOnLoad(GameObject& object) { object.keptAcrossLoads = true; }
    // Replaces the scene's content: every object not kept across loads is destroyed.
    void Load(const std::function<void(Scene&)>& build);

    // The single behaviour of type T among active objects (the first one found), or null.
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& object : objects_) {
            if (object == nullptr || !object->activeInHierarchy()) continue;
            if (auto* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // Every object, in creation order.
    std::vector<GameObject*> Objects() const;
    GameObject* FindObject(const std::string& name) const;

    // One frame step of the behaviours; the frame loop calls these in order.
    void StartPending();
    void RunUpdates();
    void RunOnGUI();

    // The behaviours a step still visits (tests check that idle behaviours leave the steps).
    std::size_t StepSize(int step) const;

private:
    friend class GameObject;
    // The three frame steps each keep the behaviours they still have to visit, in the order of their objects'
    // creation and then of the behaviours on each object. A behaviour leaves the start step once started, and
    // the update and GUI steps once its default (not overridden) method has run.
    enum Step { StartStep = 0, UpdateStep = 1, GuiStep = 2 };
    struct StepList {
        std::vector<Behaviour*> entries;  // null where a behaviour left
        std::size_t holes = 0;
        bool sorted = true;
    };
    void Enlist(Behaviour& behaviour);
    void Leave(Behaviour& behaviour, Step step);
    void Prepare(Step step);
    template <class Visit>
    void RunStep(Step step, Visit&& visit);
    void DestroyNow(GameObject& object);
    void FlushDestroyed();
    void CompactObjects();

    std::vector<std::unique_ptr<GameObject>> objects_;  // null where an object was destroyed
    std::size_t objectHoles_ = 0;
    std::uint64_t nextSequence_ = 0;
    StepList steps_[3];
    std::vector<std::pair<GameObject*, RoutineOwner>> pendingDestroy_;
    int steppingDepth_ = 0;
};

namespace Detail {
void ReportRoutineFailure(std::exception_ptr error);
// Holds the callable for as long as the routine runs, so that a lambda coroutine's captures stay alive.
template <class Routine>
Task<> RunRoutine(Routine routine) {
    try {
        Task<> running = routine();
        co_await running;
    } catch (const OperationCanceledException&) {
    } catch (...) {
        ReportRoutineFailure(std::current_exception());
    }
}
}  // namespace Detail

template <class Routine>
void Behaviour::StartCoroutine(Routine&& routine) {
    RoutineOwner saved = Detail::CurrentOwner();
    Detail::SetCurrentOwner(gameObject().Owner());
    (void)Detail::RunRoutine(std::decay_t<Routine>(std::forward<Routine>(routine)));
    Detail::SetCurrentOwner(std::move(saved));
}

}  // namespace Platform
