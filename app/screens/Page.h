// A base for views that keep a page state of their own beside their state record.
#pragma once

#include <functional>

#include "platform/tasks/Event.h"
#include "platform/ui/View.h"

namespace Flickvane::App {

template <class T, class K>
class Page : public Platform::View<T> {
public:
    Platform::Event<Page&, const K&> StateUpdated;

    const K& PageState() const { return pageState; }
    // Stores the page state, tells the subscribers, then lets the page update itself.
    void SetPageState(K value) {
        pageState = std::move(value);
        if (!StateUpdated.Empty()) StateUpdated.Raise(*this, pageState);
        OnStateUpdate();
    }
    void RefreshState() { OnStateUpdate(); }
    // Lets `modelAccess` change the page state in place (when given), then refreshes. The state record's own
    // ModifyState stays reachable as View<T>::ModifyState.
    void ModifyState(const std::function<void(K&)>& modelAccess) {
        if (modelAccess) modelAccess(pageState);
        RefreshState();
    }

protected:
    virtual void OnStateUpdate() = 0;
    K pageState{};
};

}  // namespace Flickvane::App
