#pragma once
// The event bus: handlers per integer event id; events delivered at once (SendEventNow) or
// queued (SendEvent) and delivered once per frame, from the service's Update.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/EventID.h"
#include "framework/core/QezSingleton.h"

namespace framework {

// A handler value: one or more callables in order (a multicast handler); invoking it calls each
// in turn. Each callable has an identity, so that registering it again moves it and removing it
// finds it: a callable made from a function object is identified by the handler value it was
// made into (copies share it); one made with Bind by its object and member function.
class QezEventCallback {
public:
    using Fn = std::function<void(std::int32_t eventId, const QezEventParamPtr& param)>;

    QezEventCallback() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, QezEventCallback> &&
             std::is_invocable_v<F&, std::int32_t, const QezEventParamPtr&>) QezEventCallback(F&& f) {
        entries_.push_back({std::make_shared<const Fn>(std::forward<F>(f)), nullptr, {}});
    }
    // A member function of an object; two binds of the same object and member are the same
    // callable.
    template <class C>
    static QezEventCallback Bind(C* object, void (C::*method)(std::int32_t, const QezEventParamPtr&)) {
        QezEventCallback cb;
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        cb.entries_.push_back({std::make_shared<const Fn>([object, method](std::int32_t id, const QezEventParamPtr& p) {
                                   (object->*method)(id, p);
                               }),
                               object, std::move(key)});
        return cb;
    }

    void operator()(std::int32_t eventId, const QezEventParamPtr& param) const {
        const auto entries = entries_;  // a handler may change the registration while running
        for (const auto& e : entries) (*e.fn)(eventId, param);
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    // Appends the callables of `other`.
    QezEventCallback& operator+=(const QezEventCallback& other);
    // Removes the last occurrence of `other`'s callables (as one run, in order); false when absent.
    bool RemoveLast(const QezEventCallback& other);
    // Same callables in the same order.
    bool operator==(const QezEventCallback& other) const;

private:
    struct Entry {
        std::shared_ptr<const Fn> fn;
        const void* target;
        std::string method;
        bool SameAs(const Entry& o) const { return target ? (target == o.target && method == o.method) : fn == o.fn; }
    };
    std::vector<Entry> entries_;
};

struct QezEvent {
    std::int32_t eventId = 0;
    QezEventParamPtr param;
};

class QezEventManager : public QezSingleton<QezEventManager> {
public:
    static constexpr const char* kClassName = "QezEventManager";

    void RegisterEvent(std::int32_t eventId, const QezEventCallback& callback);
    void UnRegisterEvent(std::int32_t eventId, const QezEventCallback& callback);
    // Queues an event for the next delivery (the parameter is shared, not copied).
    void SendEvent(std::int32_t eventId, QezEventParamPtr param = nullptr);
    // Delivers at once.
    void SendEventNow(std::int32_t eventId, const QezEventParamPtr& param = nullptr);
    // Empties the queue and removes every handler.
    void Reset();

    // The per-frame delivery: every queued event, including those queued by handlers during it,
    // then the queue is emptied. A handler that throws ends the pass and leaves the queue as it
    // is, so the next frame delivers it again from its first event.
    void Update() override;

    std::vector<QezEvent> eventList;
    std::map<std::int32_t, QezEventCallback> eventCallbackDict;

private:
    void ConsumeEvent(std::int32_t eventId, const QezEventParamPtr& param);
};

}  // namespace framework
