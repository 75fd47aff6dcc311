/*
 * A function-local static builds the runtime once, even under concurrent first calls.
 */
#include "platform/net/NetRuntime.h"

namespace Platform {

NetRuntime::NetRuntime() : workers_(ThreadPool::Shared()) {}

NetRuntime& NetRuntime::Instance() {
    static NetRuntime runtime;
    return runtime;
}

}  // namespace Platform
