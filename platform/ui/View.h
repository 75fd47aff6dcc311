// Views typed by a state record: every state change re-renders the view before it returns. List views build
// one view per value from a template.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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

// What every list view offers a front end, whatever its element type: how many values still wait for a view,
// and a way to ask for more views when the last one comes near the view.
class ListViewBase : public Behaviour {
public:
    // Values without a view yet (beyond the limit).
    virtual std::size_t WaitingCount() const = 0;
    virtual std::size_t ViewCount() const = 0;
    // Makes views for up to `count` more values.
    virtual void ShowMore(std::size_t count) = 0;
};

// The list of views of one element type under one container; there is one per container and element type.
template <class TState>
class ListView : public ListViewBase {
public:
    static ListView& For(GameObject& container) {
        if (auto* existing = container.GetComponent<ListView<TState>>()) return *existing;
        return container.AddComponent<ListView<TState>>();
    }

    void SetTemplate(const View<TState>* itemTemplate) { template_ = itemTemplate; }
    // AddMany makes views for at most `count` values (0: no limit); the rest wait until a front end asks for
    // them as the list is scrolled. A list of thousands then costs only the views near the screen.
    void LimitViews(std::size_t count) { limit_ = count; }

    void Clear() {
        for (View<TState>* item : items_) {
            item->gameObject().SetActive(false);  // hidden at once, destroyed at the end of the frame step
            item->scene().Destroy(item->gameObject());
        }
        items_.clear();
        waiting_.clear();
        waitingCount_ = 0;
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
        const std::size_t at =
            MakeFirst(values.size(), [&values](std::size_t i) -> const TState& { return values[i]; });
        if (at == values.size()) return;
        auto rest =
            std::make_shared<const std::vector<TState>>(values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
        Wait(rest->size(), [rest](std::size_t i) { return (*rest)[i]; });
    }
    // The same for `count` values made by `make(i)` (a copyable callable) when their views are made: the values
    // of the views that wait are not made until then.
    template <class Make>
    void AddMany(std::size_t count, Make make) {
        const std::size_t at = MakeFirst(count, make);
        if (at < count) Wait(count - at, [make = std::move(make), at](std::size_t i) { return make(at + i); });
    }
    void ReplaceAll(const std::vector<TState>& values) {
        Clear();
        AddMany(values);
    }

    // The views made so far, in order; values waiting for a view come after them.
    const std::vector<View<TState>*>& Items() const { return items_; }

    std::size_t WaitingCount() const override { return waitingCount_; }
    std::size_t ViewCount() const override { return items_.size(); }
    void ShowMore(std::size_t count) override {
        while (count > 0 && !waiting_.empty()) {
            Waiting& next = waiting_.front();
            Add(next.make(next.at++));
            --count;
            --waitingCount_;
            if (next.at == next.end) waiting_.erase(waiting_.begin());
        }
    }

private:
    // Views for the first values, up to the limit, unless values wait already (the order holds); how many.
    template <class Make>
    std::size_t MakeFirst(std::size_t count, const Make& make) {
        std::size_t at = 0;
        if (waitingCount_ == 0) {
            for (; at < count && (limit_ == 0 || items_.size() < limit_); ++at) Add(make(at));
        }
        return at;
    }
    void Wait(std::size_t count, std::function<TState(std::size_t)> make) {
        waiting_.push_back({std::move(make), 0, count});
        waitingCount_ += count;
    }

    const View<TState>* template_ = nullptr;
    std::vector<View<TState>*> items_;
    std::size_t limit_ = 0;
    struct Waiting {
        std::function<TState(std::size_t)> make;
        std::size_t at, end;
    };
    std::vector<Waiting> waiting_;
    std::size_t waitingCount_ = 0;
};

}  // namespace Platform
