// Time limits for frame-loop tasks.
#pragma once

#include <utility>

#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/WhenAny.h"

namespace Flickvane::App::Extensions {

// Races `task` against a frame-loop delay of `timeout` milliseconds: (true, its result) when the task finished
// first, (false, T's default) when the delay ended first. A late task is left running; its result is dropped.
template <class T>
Platform::Task<std::pair<bool, T>> WithTimeout(Platform::Task<T> task, int timeout) {
    auto race = co_await Platform::WhenAny(std::move(task), Platform::Delay(timeout));
    if (race.firstFinishedFirst) co_return std::pair<bool, T>(true, std::move(*race.first));
    co_return std::pair<bool, T>(false, T{});
}

// The same for a task without a result: true when it finished first.
inline Platform::Task<bool> WithTimeout(Platform::Task<> task, int timeout) {
    co_return co_await Platform::WhenAny(std::move(task), Platform::Delay(timeout));
}

}  // namespace Flickvane::App::Extensions
