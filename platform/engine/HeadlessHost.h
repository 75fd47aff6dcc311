// Runs a scene without a window: deterministically on a manual clock (tests), or in real time (the app).
#pragma once

#include "platform/engine/Host.h"

namespace Platform {

class HeadlessHost : public Host {
public:
    HeadlessHost() : Host(Options{}) {}
    explicit HeadlessHost(Options options) : Host(std::move(options)) {}
};

}  // namespace Platform
