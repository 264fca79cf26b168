#include "engine/Routine.h"

#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"

// A running routine's state is kept alive by its coroutine frame (the promise holds it), and the
// state destroys the frame when the routine ends or is stopped.

namespace engine {
namespace detail {

namespace {
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB are kept
// Never destroyed: frames may be freed by objects that outlive every other static; what it
// keeps stays reachable from here.
struct RoutinePool {
    std::mutex lock;
    std::vector<void*> free[kClasses];
};
RoutinePool& Pool() {
    static RoutinePool* pool = new RoutinePool;
    return *pool;
}
// Under AddressSanitizer every block goes back to the heap, so that a use after free is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kKeptClasses = 0;
#else
constexpr std::size_t kKeptClasses = kClasses;
#endif
std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes - 1; }
}  // namespace

void* BlockAllocate(std::size_t size) {
    const std::size_t k = ClassOf(size ? size : 1);
    if (k >= kKeptClasses) return ::operator new(size);
    RoutinePool& pool = Pool();
    std::unique_lock guard(pool.lock);
    auto& list = pool.free[k];
    if (list.empty()) {
        guard.unlock();
        return ::operator new((k + 1) * kClassBytes);
    }
    void* p = list.back();
    list.pop_back();
    return p;
}

void BlockFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t k = ClassOf(size ? size : 1);
    if (k >= kKeptClasses) {
        ::operator delete(block);
        return;
    }
    RoutinePool& pool = Pool();
    std::lock_guard guard(pool.lock);
    auto& list = pool.free[k];
    try {
        list.push_back(block);
    } catch (...) {
        ::operator delete(block);  // no room to keep it
    }
}

RoutineState::~RoutineState() = default;

void RoutineState::DestroyFrame() {
    auto h = handle;
    handle = {};
    if (h) h.destroy();  // may drop the last reference to *this: callers hold `keep`
}

void RoutineState::Resume() {
    if (!Active() || running || !handle) return;
    auto keep = shared_from_this();
    Component* o = owner.get();
    if (owner.IsDead() || (o && o->destroyPending())) {
        Stop();
        return;
    }
    running = true;
    handle.resume();
    running = false;
    if (handle && handle.done()) Finish();
    else if (stopped) DestroyFrame();
}

void RoutineState::Stop() {
    if (stopped || done) return;
    auto keep = shared_from_this();
    stopped = true;
    auto kids = std::move(children);
    children.clear();
    for (auto& w : kids)
        if (auto c = w.lock()) c->Stop();
    waitingParent.reset();
    if (!running) DestroyFrame();
}

void RoutineState::Finish() {
    auto keep = shared_from_this();
    done = true;
    DestroyFrame();
    auto parent = waitingParent.lock();
    waitingParent.reset();
    if (parent) parent->Resume();
}

}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("unhandled error in routine: ") + e.what());
    } catch (...) {
        Log::Error("unhandled error in routine");
    }
}

std::shared_ptr<detail::RoutineState> Routine::Start(
    Ref<Component> owner, const std::function<void(const std::shared_ptr<detail::RoutineState>&)>& created) {
    if (!h_) return nullptr;
    auto state = std::allocate_shared<detail::RoutineState>(detail::BlockAllocator<detail::RoutineState>());
    state->owner = owner;
    state->handle = h_;
    h_.promise().state = state;
    h_ = {};
    if (created) created(state);
    state->Resume();
    return state;
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto parentState = parent.promise().state;
    // A routine stopped during this step goes no further: the child is not started, and the
    // parent's frame is destroyed once the step has returned.
    if (parentState && !parentState->Active()) return true;
    auto child = Start(parentState ? parentState->owner : Ref<Component>());
    started_ = child;
    if (parentState && !parentState->Active()) {
        // The child's first step stopped the parent: the child goes no further either.
        if (child) child->Stop();
        return true;
    }
    if (!child || !child->Active()) return false;  // ended within its first step: go on at once
    if (parentState) parentState->children.push_back(child);
    child->waitingParent = parentState;
    return true;
}

}  // namespace engine
