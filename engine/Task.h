#pragma once
// Awaitable tasks: single-threaded futures for table loads, web requests and asset loads.
// A `Task<T>` is either the result of a coroutine declared to return Task<T> (started at once,
// runs until its first wait) or the read side of a `TaskSource<T>` that some producer completes.
// Awaiting a completed task continues in the same frame; awaiters of a pending task are resumed
// on the main thread, inline, when it completes. A failure is rethrown to every awaiter; a failure
// nobody observed is logged as an unhandled error when the task is dropped.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
void LogUnhandledTaskError(std::exception_ptr e);
void RegisterTaskFrame(std::coroutine_handle<> h, std::shared_ptr<bool> alive);
void UnregisterTaskFrame(std::coroutine_handle<> h);

struct TaskStateBase {
    bool done = false;
    bool observed = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;

    ~TaskStateBase() {
        if (error && !observed) LogUnhandledTaskError(error);
    }
    void Finish() {
        done = true;
        auto conts = std::move(continuations);
        continuations.clear();
        if (!conts.empty()) observed = true;
        for (auto& c : conts) c();
    }
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

// How a suspended coroutine wants to be resumed: each awaiting promise type gives a callback
// that checks the coroutine is still alive before resuming it.
template <class Promise>
std::function<void()> ResumerOf(std::coroutine_handle<Promise> h) {
    return h.promise().MakeResumer(h);
}
// Whether a suspended coroutine is still there to be resumed (a wait's predicate may refer to
// its frame, so it is asked only while this holds).
template <class Promise>
std::function<bool()> AliveCheckOf(std::coroutine_handle<Promise> h) {
    return h.promise().MakeAliveCheck(h);
}
}  // namespace detail

template <class T = void>
class Task;

template <class T>
class TaskSource;

template <class T>
class Task {
public:
    using State = detail::TaskState<T>;
    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    bool valid() const { return state_ != nullptr; }
    // The result of a completed task; rethrows its failure.
    decltype(auto) Result() const {
        if (!state_ || !state_->done) throw std::logic_error("task not completed");
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }
    // Calls fn once the task is complete (at once when it already is).
    void OnComplete(std::function<void()> fn) const {
        if (!state_) return;
        if (state_->done) {
            state_->observed = true;
            fn();
        } else {
            state_->continuations.push_back(std::move(fn));
        }
    }

    // Awaiting.
    bool await_ready() const noexcept { return !state_ || state_->done; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> h) {
        state_->continuations.push_back(detail::ResumerOf(h));
    }
    decltype(auto) await_resume() const {
        if (!state_) {
            if constexpr (std::is_void_v<T>) return;
            else throw std::logic_error("awaited an empty task");
        } else {
            return Result();
        }
    }

    template <class U>
    static Task FromResult(U&& value) requires(!std::is_void_v<T>) {
        auto s = std::make_shared<State>();
        s->value = std::forward<U>(value);
        s->done = true;
        return Task(s);
    }
    static Task Completed() requires std::is_void_v<T> {
        auto s = std::make_shared<State>();
        s->done = true;
        return Task(s);
    }
    static Task FromError(std::exception_ptr e) {
        auto s = std::make_shared<State>();
        s->error = e;
        s->done = true;
        return Task(s);
    }

    struct promise_type;

private:
    std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~TaskPromiseBase() { *alive = false; }

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            auto st = h.promise().state;
            UnregisterTaskFrame(h);
            h.destroy();
            try {
                st->Finish();
            } catch (...) {
                LogUnhandledTaskError(std::current_exception());
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }

    template <class P>
    std::function<void()> MakeResumer(std::coroutine_handle<P> h) {
        std::weak_ptr<bool> w = alive;
        return [w, h] {
            if (auto a = w.lock(); a && *a) h.resume();
        };
    }
    template <class P>
    std::function<bool()> MakeAliveCheck(std::coroutine_handle<P>) {
        std::weak_ptr<bool> w = alive;
        return [w] {
            auto a = w.lock();
            return a && *a;
        };
    }
};
}  // namespace detail

template <class T>
struct Task<T>::promise_type : detail::TaskPromiseBase<T> {
    Task get_return_object() {
        auto h = std::coroutine_handle<promise_type>::from_promise(*this);
        detail::RegisterTaskFrame(h, this->alive);
        return Task(this->state);
    }
    template <class U>
    void return_value(U&& v) {
        this->state->value = std::forward<U>(v);
    }
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void> {
    Task get_return_object() {
        auto h = std::coroutine_handle<promise_type>::from_promise(*this);
        detail::RegisterTaskFrame(h, this->alive);
        return Task(this->state);
    }
    void return_void() {}
};

// The write side of a task.
template <class T = void>
class TaskSource {
public:
    TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> task() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_->done; }
    template <class U>
    void SetResult(U&& v) requires(!std::is_void_v<T>) {
        if (state_->done) return;
        state_->value = std::forward<U>(v);
        state_->Finish();
    }
    void SetResult() requires std::is_void_v<T> {
        if (state_->done) return;
        state_->Finish();
    }
    void SetException(std::exception_ptr e) {
        if (state_->done) return;
        state_->error = e;
        state_->Finish();
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Destroys task coroutines that are still suspended (on waits that will never complete), so
// that nothing leaks when a world shuts down. Called by World's destructor.
void DestroySuspendedTasks();

}  // namespace engine
