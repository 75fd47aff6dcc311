// Events emitted upwards through the view hierarchy: the listeners of the emitting object, then of each
// parent in turn, innermost first, until one reports the event consumed.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/tasks/Event.h"

namespace Platform {

struct UIEvent {
    std::string ID;
    std::any data;
    GameObject* sender = nullptr;
};

class EventListener : public Behaviour {
public:
    // A handler returns true when it consumed the event, which then travels no further.
    using Handler = std::function<bool(const UIEvent&)>;
    std::uint64_t Subscribe(Handler handler);
    void Unsubscribe(std::uint64_t token);
    // Offers the event to this object's handlers in subscription order; true when one consumed it.
    bool Deliver(const UIEvent& event) const;

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastToken_ = 0;
};

// Sends `event` upwards from `from`; true when a listener consumed it.
bool EmitUpwards(GameObject& from, UIEvent event);

}  // namespace Platform
