// The process-wide HTTP machinery shared by every client: the transfer engine and the worker pool its
// completions hop onto. Created on first use, shut down at process exit.
#pragma once

#include "platform/net/TransferEngine.h"
#include "platform/net/WorkerPool.h"

namespace Platform {

class NetRuntime {
public:
    static NetRuntime& Instance();

    TransferEngine& Engine() noexcept { return engine_; }
    WorkerPool& Workers() noexcept { return workers_; }

private:
    NetRuntime();

    // The shared pool is created while this is being built, so it is destroyed after it: the engine's shutdown
    // still hands completions to it.
    WorkerPool workers_;
    TransferEngine engine_;
};

}  // namespace Platform
