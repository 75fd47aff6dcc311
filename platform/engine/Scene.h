// Scene objects and their behaviours: created, started before their first update, updated once per frame.
#pragma once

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
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnGUI() {}
    // Runs when the behaviour's object is destroyed, before the behaviour goes.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool started_ = false;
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
    void Attach(std::unique_ptr<Behaviour> behaviour);

    Scene* scene_;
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
            if (!object->activeInHierarchy()) continue;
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

private:
    template <class Visit>
    void ForEachActiveBehaviour(Visit&& visit);
    void DestroyNow(GameObject& object);
    void FlushDestroyed();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingDestroy_;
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
