// The navigator of the view framework: holds the back rule that decides where "back" leads.
#pragma once

#include <memory>

#include "platform/engine/Scene.h"

namespace Platform {

// How the navigator answers a back request; the default rule steps back through the window history.
class NavigationRule {
public:
    virtual ~NavigationRule() = default;
};

class Navigator : public Behaviour {
public:
    void SetRule(std::shared_ptr<NavigationRule> rule) { rule_ = std::move(rule); }
    const std::shared_ptr<NavigationRule>& rule() const { return rule_; }

private:
    std::shared_ptr<NavigationRule> rule_;
};

}  // namespace Platform
