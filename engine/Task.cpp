/*
 * Keeps a map of task coroutine frames by address, filled when a coroutine starts and erased when
 * it finishes, so that those still suspended can be destroyed together.
 */
#include "engine/Task.h"

#include <map>

#include "engine/Log.h"

namespace engine {
namespace detail {
namespace {
std::map<void*, std::coroutine_handle<>>& Frames() {
    static std::map<void*, std::coroutine_handle<>> f;
    return f;
}
}  // namespace

void LogUnhandledTaskError(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Log::Error(std::string("unhandled error in task: ") + ex.what());
    } catch (...) {
        Log::Error("unhandled error in task");
    }
}

void RegisterTaskFrame(std::coroutine_handle<> h, std::shared_ptr<bool>) { Frames()[h.address()] = h; }
void UnregisterTaskFrame(std::coroutine_handle<> h) { Frames().erase(h.address()); }
}  // namespace detail

void DestroySuspendedTasks() {
    // The map is moved out first, so a frame registered or erased while locals are destroyed does
    // not disturb this loop.
    auto frames = std::move(detail::Frames());
    detail::Frames().clear();
    for (auto& [addr, h] : frames) h.destroy();
}

}  // namespace engine
