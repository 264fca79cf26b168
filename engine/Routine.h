#pragma once
// Routines: C++20 coroutines owned by a component (see Component::StartCoroutine).
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds{0.5f};     // game time
//       co_await engine::WaitForSecondsRealtime{1}; // real time, goes on at time scale 0
//       co_await engine::NextFrame{};
//       co_await engine::WaitUntil{[&] { return ready; }};
//       co_await Other();                           // runs Other() to its end first
//       co_await someTask;                          // an engine::Task<T>
//   }
//
// A wait ends on the first frame at or after its due time. A routine stops when its owner is
// destroyed or deactivated, or on StopAllCoroutines/StopCoroutine. An error thrown by a step is
// logged and ends the routine.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Ref.h"
#include "engine/Task.h"

namespace engine {

class Component;

namespace detail {
// Small blocks (routine frames and states, tween records, object slots), kept by size class once
// freed and handed out again, so that a game that keeps starting short routines and tweens, or
// making and destroying objects, stops asking the heap for them. One pool for the process, under
// a lock; sizes above the largest class go to the heap directly.
void* BlockAllocate(std::size_t size);
void BlockFree(void* block, std::size_t size) noexcept;

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}  // NOLINT: rebinding converts
    T* allocate(std::size_t n) { return static_cast<T*>(BlockAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    std::coroutine_handle<> handle;
    Ref<Component> owner;
    bool stopped = false;
    bool done = false;
    bool running = false;
    // The routine waiting on this one (resumed when it finishes), and the routines this one waits
    // on (stopped with it). Both come from the block pool: a nested wait allocates nothing.
    std::weak_ptr<RoutineState> waitingParent;
    std::vector<std::weak_ptr<RoutineState>, BlockAllocator<std::weak_ptr<RoutineState>>> children;

    ~RoutineState();
    void Resume();
    void Stop();
    bool Active() const { return !stopped && !done; }

private:
    void Finish();
    void DestroyFrame();
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return detail::BlockAllocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::BlockFree(frame, size); }
        std::shared_ptr<detail::RoutineState> state;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        template <class P>
        std::function<void()> MakeResumer(std::coroutine_handle<P>) {
            std::weak_ptr<detail::RoutineState> w = state;
            return [w] {
                if (auto s = w.lock()) s->Resume();
            };
        }
        template <class P>
        std::function<bool()> MakeAliveCheck(std::coroutine_handle<P>) {
            std::weak_ptr<detail::RoutineState> w = state;
            return [w] {
                auto s = w.lock();
                return s && s->Active();
            };
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Hands the coroutine over to a new running state owned by `owner`, and runs its first step.
    // `created` gets the state before that step runs (so that the step can already stop it).
    std::shared_ptr<detail::RoutineState> Start(
        Ref<Component> owner, const std::function<void(const std::shared_ptr<detail::RoutineState>&)>& created = {});

    // co_await of a routine inside a routine: the child runs under the parent's owner, and the
    // parent resumes when it ends (at once when the child ends within its first step).
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
    std::shared_ptr<detail::RoutineState> started_;
};

// A handle for StopCoroutine and for asking whether a routine still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : s_(std::move(s)) {}
    bool IsRunning() const {
        auto s = s_.lock();
        return s && s->Active();
    }
    void Stop() const {
        if (auto s = s_.lock()) s->Stop();
    }

private:
    std::weak_ptr<detail::RoutineState> s_;
};

enum class Clock { Game, Real };

// Awaitables. They work in routines and in Task coroutines alike.
void ScheduleResume(Clock clock, double delaySeconds, std::function<void()> resume);
void ScheduleNextFrame(std::function<void()> resume);
// The same for a routine: the scheduler keeps the routine itself, so a wait allocates nothing.
void ScheduleResume(Clock clock, double delaySeconds, std::weak_ptr<detail::RoutineState> routine);
void ScheduleNextFrame(std::weak_ptr<detail::RoutineState> routine);

namespace detail {
// What a wait hands the scheduler: the routine's state for a routine, a resume call otherwise.
template <class P>
auto WaitTarget(std::coroutine_handle<P> h) {
    if constexpr (std::is_same_v<P, Routine::promise_type>) return std::weak_ptr<RoutineState>(h.promise().state);
    else return ResumerOf(h);
}
}  // namespace detail
void SchedulePredicate(std::function<bool()> ready, std::function<void()> resume);

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        ScheduleNextFrame(detail::WaitTarget(h));
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        ScheduleResume(Clock::Game, seconds, detail::WaitTarget(h));
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        ScheduleResume(Clock::Real, seconds, detail::WaitTarget(h));
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        // Once the coroutine is gone the predicate is not asked again; the entry ends.
        auto alive = detail::AliveCheckOf(h);
        auto p = predicate;
        SchedulePredicate([alive, p] { return !alive() || p(); }, detail::ResumerOf(h));
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto alive = detail::AliveCheckOf(h);
        auto p = predicate;
        SchedulePredicate([alive, p] { return !alive() || !p(); }, detail::ResumerOf(h));
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
