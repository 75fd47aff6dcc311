/*
 * Tracks page windows as they open and lets the rule close the others; Back reopens the second to
 * last entry and leaves the history itself to WindowOpening.
 */
#include "platform/ui/Navigator.h"

#include <algorithm>

namespace Platform {

void NavigationRule::OnOpening(Navigator& navigator, Window& opening) {
    (void)navigator;
    if (!opening.isPage) return;
    for (GameObject* object : opening.scene().Objects()) {
        for (const auto& behaviour : object->behaviours()) {
            auto* other = dynamic_cast<Window*>(behaviour.get());
            if (other != nullptr && other != &opening && other->isPage && other->IsOpen()) other->Close();
        }
    }
}

void Navigator::WindowOpening(Window& window) {
    if (!rule_) return;
    if (window.isPage) {
        // Removing the window first keeps it in the history once: after A and B, opening A again
        // gives B, A.
        std::erase(history_, &window);
        history_.push_back(&window);
    }
    rule_->OnOpening(*this, window);
}

// The history holds raw pointers, so a destroyed window must leave it before Back could reach it.
void Navigator::WindowDestroyed(Window& window) { std::erase(history_, &window); }

bool Navigator::Back() {
    if (history_.size() < 2) return false;
    Window* previous = history_[history_.size() - 2];
    previous->Open();
    return true;
}

}  // namespace Platform
