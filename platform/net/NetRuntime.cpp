#include "platform/net/NetRuntime.h"

#include <algorithm>
#include <thread>

namespace Platform {

namespace {
std::size_t WorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores / 2, 2, 4);
}
}  // namespace

NetRuntime::NetRuntime() : workers_(WorkerCount()) {}

NetRuntime& NetRuntime::Instance() {
    static NetRuntime runtime;
    return runtime;
}

}  // namespace Platform
