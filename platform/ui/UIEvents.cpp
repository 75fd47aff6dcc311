/*
 * Registers handlers under numbered tokens and walks an event up the parent chain until one of
 * them returns true.
 */
#include "platform/ui/UIEvents.h"

namespace Platform {

std::uint64_t EventListener::Subscribe(Handler handler) {
    // Tokens start at 1, so a caller can keep 0 for "not subscribed".
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
}

void EventListener::Unsubscribe(std::uint64_t token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
}

bool EventListener::Deliver(const UIEvent& event) const {
    // Handlers may subscribe or unsubscribe while they run; looping over a copy keeps the
    // iteration valid, though a handler removed during delivery can still receive this event.
    auto snapshot = handlers_;
    for (const auto& [token, handler] : snapshot) {
        if (handler(event)) return true;
    }
    return false;
}

bool EmitUpwards(GameObject& from, UIEvent event) {
    if (event.sender == nullptr) event.sender = &from;
    for (GameObject* object = &from; object != nullptr; object = object->parent()) {
        for (const auto& behaviour : object->behaviours()) {
            if (auto* listener = dynamic_cast<EventListener*>(behaviour.get()); listener && listener->Deliver(event)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace Platform
