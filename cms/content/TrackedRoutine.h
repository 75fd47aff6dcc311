// A behaviour's routine whose end someone outside the frame loop waits for (the command line that runs a tool
// behaviour): started as a routine of the behaviour's object, with its outcome kept.
#pragma once

#include <exception>
#include <memory>

#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"

namespace Flickvane::CMS {

// Read on the main thread. `error` holds the failure (a cancellation too, when the object was destroyed).
struct RoutineState {
    bool done = false;
    std::exception_ptr error;
};

// Starts `makeTask()` (returning Platform::Task<>) as a routine of `behaviour`'s object. A failure is also
// logged, like that of any routine.
template <class MakeTask>
std::shared_ptr<RoutineState> StartTrackedRoutine(Platform::Behaviour& behaviour, MakeTask makeTask) {
    auto state = std::make_shared<RoutineState>();
    // Captures by value: the routine keeps this callable alive until it ends.
    behaviour.StartCoroutine([state, makeTask]() -> Platform::Task<> {
        try {
            Platform::Task<> running = makeTask();
            co_await running;
        } catch (...) {
            state->error = std::current_exception();
            state->done = true;
            throw;
        }
        state->done = true;
    });
    return state;
}

}  // namespace Flickvane::CMS
