// Retained widgets: each holds the state a renderer would draw.
#pragma once

#include <string>

#include "platform/engine/Scene.h"

namespace Platform {

class TextLabel : public Behaviour {
public:
    std::string text;
};

}  // namespace Platform
