// The navigator of the view framework: a back rule deciding what opening a window does to the others, and
// the history of opened windows.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/ui/Window.h"

namespace Platform {

class Navigator;

// The default rule: a page window that opens closes the other open page windows; overlays (the tab bar,
// popups) stay as they are.
class NavigationRule {
public:
    virtual ~NavigationRule() = default;
    virtual void OnOpening(Navigator& navigator, Window& opening);
};

class Navigator : public Behaviour {
public:
    void SetRule(std::shared_ptr<NavigationRule> rule) { rule_ = std::move(rule); }
    const std::shared_ptr<NavigationRule>& rule() const { return rule_; }

    // Page windows in the order they were opened, the current one last.
    const std::vector<Window*>& history() const { return history_; }
    // Opens the page window before the current one; false when there is none.
    bool Back();

    // Windows report here as they start opening; without a rule nothing else happens.
    void WindowOpening(Window& window);
    void WindowDestroyed(Window& window);

private:
    std::shared_ptr<NavigationRule> rule_;
    std::vector<Window*> history_;
};

}  // namespace Platform
