// Views typed by a state record: every state change re-renders the view before it returns. List views build
// one view per value from a template.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/ViewBehaviour.h"

namespace Platform {

// What every state record carries: the identifier of the thing it shows (unset for some records).
struct StateRecord {
    std::optional<std::string> ID;
};

template <class TState>
class View : public ViewBehaviour {
public:
    using State = TState;

    const TState& state() const { return state_; }
    void SetState(TState state) {
        state_ = std::move(state);
        Render();
    }
    template <class Change>
    void ModifyState(Change&& change) {
        change(state_);
        Render();
    }

    // Returns the view to its blank look; list views call it on the views they create.
    virtual void ResetView() {}
    // A new view of the same kind under `parent`, for list views that use this view as their template; view
    // kinds that serve as templates get it from ViewOf.
    virtual View& CloneUnder(GameObject& parent) const {
        (void)parent;
        throw std::logic_error("This view cannot serve as a template.");
    }

protected:
    virtual void Render() = 0;

private:
    TState state_{};
};

// Gives a view kind its clone through its static `Create(Scene&, GameObject* parent)`.
template <class Derived, class TState>
class ViewOf : public View<TState> {
public:
    View<TState>& CloneUnder(GameObject& parent) const override { return Derived::Create(parent.scene(), &parent); }
};

// The list of views of one element type under one container; there is one per container and element type.
template <class TState>
class ListView : public Behaviour {
public:
    static ListView& For(GameObject& container) {
        if (auto* existing = container.GetComponent<ListView<TState>>()) return *existing;
        return container.AddComponent<ListView<TState>>();
    }

    void SetTemplate(const View<TState>* itemTemplate) { template_ = itemTemplate; }

    void Clear() {
        for (View<TState>* item : items_) {
            item->gameObject().SetActive(false);  // hidden at once, destroyed at the end of the frame step
            item->scene().Destroy(item->gameObject());
        }
        items_.clear();
    }
    View<TState>& Add(const TState& value) {
        View<TState>& item = template_->CloneUnder(gameObject());
        item.gameObject().SetActive(true);
        item.ResetView();
        item.SetState(value);
        items_.push_back(&item);
        return item;
    }
    void AddMany(const std::vector<TState>& values) {
        for (const auto& value : values) Add(value);
    }
    void ReplaceAll(const std::vector<TState>& values) {
        Clear();
        AddMany(values);
    }

    const std::vector<View<TState>*>& Items() const { return items_; }

private:
    const View<TState>* template_ = nullptr;
    std::vector<View<TState>*> items_;
};

}  // namespace Platform
