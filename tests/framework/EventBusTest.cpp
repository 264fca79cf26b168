#include "framework/core/QezEventManager.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "framework/core/BaseAction.h"

namespace {

using framework::EventID;
using framework::QezEventCallback;
using framework::QezEventManager;
using framework::QezEventParamPtr;
using framework::QezIntEventParam;

class EventBusTest : public ::testing::Test {
protected:
    // A handler that writes "<name>:<id>" into the trace.
    QezEventCallback Tracer(const std::string& name) {
        // The handler holds the fixture's address. Each call also makes a new handler identity, so
        // a test that wants to unregister one must keep the returned object or a copy of it.
        return QezEventCallback([this, name](std::int32_t id, const QezEventParamPtr&) {
            trace.push_back(name + ":" + std::to_string(id));
        });
    }
    QezEventManager& bus() { return *QezEventManager::Inst(); }

    engine::testing::TestWorld t;
    std::vector<std::string> trace;
};

TEST_F(EventBusTest, IsAPersistentServiceNamedAfterItsClass) {
    QezEventManager* m = QezEventManager::Inst();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "QezEventManager");
    EXPECT_TRUE(m->gameObject()->persistent());
    EXPECT_EQ(QezEventManager::Inst(), m);
}

// Equal events are not merged: both sevens are delivered, in one frame. The second step adds
// nothing because the queue was emptied.
TEST_F(EventBusTest, QueuedEventsArriveOnTheNextFrameOnce) {
    bus().RegisterEvent(7, Tracer("a"));
    bus().SendEvent(7);
    bus().SendEvent(8);  // no handler: dropped silently
    bus().SendEvent(7);
    EXPECT_TRUE(trace.empty());
    t.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a:7", "a:7"}));
    EXPECT_TRUE(bus().eventList.empty());
    t.Step();
    EXPECT_EQ(trace.size(), 2u);
}

// Addresses are compared, not values, to show that the handler gets the sender's own parameter
// object in both ways of sending.
TEST_F(EventBusTest, SendEventNowDeliversAtOnceWithTheSharedParameter) {
    auto param = std::make_shared<QezIntEventParam>(42);
    QezEventParamPtr seen;
    bus().RegisterEvent(5, QezEventCallback([&](std::int32_t, const QezEventParamPtr& p) { seen = p; }));
    bus().SendEventNow(5, param);
    EXPECT_EQ(seen.get(), param.get());
    bus().SendEventNow(6, param);  // no handler: nothing happens
    bus().SendEvent(5, param);
    // Clears the result of the immediate delivery, so that the last check can only pass through
    // the queued one.
    seen.reset();
    t.Step();
    EXPECT_EQ(seen.get(), param.get());
}

TEST_F(EventBusTest, EventsSentDuringDeliveryArriveInTheSameFrameAfterEarlierOnes) {
    bus().RegisterEvent(1, QezEventCallback([&](std::int32_t id, const QezEventParamPtr&) {
                            trace.push_back("one:" + std::to_string(id));
                            bus().SendEvent(3);
                        }));
    bus().RegisterEvent(2, Tracer("two"));
    bus().RegisterEvent(3, Tracer("three"));
    bus().SendEvent(1);
    bus().SendEvent(2);
    const auto frame = t.world().frameCount();
    t.Step();
    EXPECT_EQ(t.world().frameCount(), frame + 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"one:1", "two:2", "three:3"}));
    EXPECT_TRUE(bus().eventList.empty());
}

// Registering A, B, A leaves B, A: the earlier entry is moved, not doubled, so A runs once.
TEST_F(EventBusTest, RegisteringAgainMovesAHandlerToTheEnd) {
    auto a = Tracer("A");
    auto b = Tracer("B");
    bus().RegisterEvent(9, a);
    bus().RegisterEvent(9, b);
    bus().RegisterEvent(9, a);
    bus().SendEventNow(9);
    EXPECT_EQ(trace, (std::vector<std::string>{"B:9", "A:9"}));
    EXPECT_EQ(bus().eventCallbackDict.at(9).size(), 2u);
}

struct Listener {
    std::vector<std::int32_t> got;
    void OnEvent(std::int32_t id, const QezEventParamPtr&) { got.push_back(id); }
};

// Bound handlers are equal when object and member are the same, so they can be unregistered with a
// fresh Bind. The second registration of l therefore adds no second call.
TEST_F(EventBusTest, BoundMembersAreTheSameHandlerEachTimeTheyAreBound) {
    Listener l, other;
    bus().RegisterEvent(4, QezEventCallback::Bind(&l, &Listener::OnEvent));
    bus().RegisterEvent(4, QezEventCallback::Bind(&l, &Listener::OnEvent));
    bus().RegisterEvent(4, QezEventCallback::Bind(&other, &Listener::OnEvent));
    bus().SendEventNow(4);
    EXPECT_EQ(l.got, (std::vector<std::int32_t>{4}));
    bus().UnRegisterEvent(4, QezEventCallback::Bind(&l, &Listener::OnEvent));
    bus().SendEventNow(4);
    EXPECT_EQ(l.got.size(), 1u);
    EXPECT_EQ(other.got.size(), 2u);
    // Two lambdas with the same body are different handlers; a copy is the same one.
    auto x = Tracer("x");
    auto copy = x;
    bus().RegisterEvent(11, x);
    // This new tracer is not equal to x despite its equal name, so nothing is removed.
    bus().UnRegisterEvent(11, Tracer("x"));
    EXPECT_TRUE(bus().eventCallbackDict.count(11));
    bus().UnRegisterEvent(11, copy);
    EXPECT_FALSE(bus().eventCallbackDict.count(11));
}

TEST_F(EventBusTest, UnregisteringTheLastHandlerRemovesTheId) {
    auto a = Tracer("A");
    bus().UnRegisterEvent(12, a);  // nothing registered: nothing happens
    bus().RegisterEvent(12, a);
    bus().UnRegisterEvent(12, a);
    EXPECT_EQ(bus().eventCallbackDict.count(12), 0u);
    bus().SendEventNow(12);
    bus().SendEvent(12);
    t.Step();
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, ADeliveryInProgressUsesTheHandlersAsTheyWere) {
    auto b = Tracer("B");
    bus().RegisterEvent(13, QezEventCallback([&](std::int32_t, const QezEventParamPtr&) {
                            trace.push_back("A");
                            bus().UnRegisterEvent(13, b);
                        }));
    bus().RegisterEvent(13, b);
    bus().SendEventNow(13);
    bus().SendEventNow(13);
    EXPECT_EQ(trace, (std::vector<std::string>{"A", "B:13", "A"}));
}

TEST_F(EventBusTest, AThrowingHandlerStopsTheFrameAndTheQueueIsDeliveredAgain) {
    int failures = 1;
    bus().RegisterEvent(20, Tracer("first"));
    bus().RegisterEvent(21, QezEventCallback([&](std::int32_t, const QezEventParamPtr&) {
                            if (failures-- > 0) throw std::runtime_error("handler failed");
                            trace.push_back("second");
                        }));
    bus().RegisterEvent(22, Tracer("third"));
    bus().SendEvent(20);
    bus().SendEvent(21);
    bus().SendEvent(22);
    t.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"first:20"}));
    EXPECT_EQ(bus().eventList.size(), 3u);
    EXPECT_TRUE(t.LogContains("handler failed"));
    t.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"first:20", "first:20", "second", "third:22"}));
    EXPECT_TRUE(bus().eventList.empty());
}

TEST_F(EventBusTest, ResetDuringDeliveryEndsThePass) {
    bus().RegisterEvent(30, QezEventCallback([&](std::int32_t, const QezEventParamPtr&) {
                            trace.push_back("reset");
                            bus().Reset();
                        }));
    bus().RegisterEvent(31, Tracer("late"));
    bus().SendEvent(30);
    bus().SendEvent(31);
    t.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"reset"}));
    EXPECT_TRUE(bus().eventCallbackDict.empty());
    EXPECT_TRUE(bus().eventList.empty());
}

// ---- timed actions ----

class Recording : public framework::DurationalAction {
public:
    Recording(int id, float duration, std::vector<std::string>* log) : DurationalAction(id, 0, duration), log_(log) {}

protected:
    void OnStartActin() override { log_->push_back("start " + std::to_string(actionId())); }
    void OnUpdateAction() override { log_->push_back("update " + std::to_string(actionId())); }
    void OnEndAction() override { log_->push_back("end " + std::to_string(actionId())); }

private:
    std::vector<std::string>* log_;
};

class ActionTest : public EventBusTest {
protected:
    void SetUp() override {
        for (auto id : {EventID::Event_OnActionStart, EventID::Event_OnActionEnd})
            bus().RegisterEvent(id, QezEventCallback([this](std::int32_t e, const QezEventParamPtr& p) {
                                    auto v = std::dynamic_pointer_cast<QezIntEventParam>(p);
                                    events.push_back((e == EventID::Event_OnActionStart ? "1002:" : "1003:") +
                                                     std::to_string(v ? v->value : -99));
                                }));
    }
    std::vector<std::string> Delivered() {
        t.Step();
        auto out = events;
        events.clear();
        return out;
    }
    std::vector<std::string> events, hooks;
};

// Progress is the time since the start divided by the duration, held between 0 and 1: with start
// 10 and duration 2, time 11 gives 0.5, 15 gives 1 and 9 gives 0. Reaching the full duration does
// not end the action; EndAction does, and only its first call counts.
TEST_F(ActionTest, ADurationalActionReportsProgressAndEnds) {
    framework::DurationalAction a(5, 1, 2.0f);
    EXPECT_FALSE(a.isStarted());
    EXPECT_EQ(a.startTime(), 0.0f);
    a.UpdateAction(3);  // not started: nothing
    EXPECT_EQ(a.lastUpdateTime(), 0.0f);
    a.StartAction(10);
    a.StartAction(11);  // once only
    EXPECT_EQ(a.startTime(), 10.0f);
    a.UpdateAction(11);
    EXPECT_FLOAT_EQ(a.GetProgress(), 0.5f);
    EXPECT_FALSE(a.IsActionEnd());
    a.UpdateAction(12);
    EXPECT_TRUE(a.IsActionEnd());
    a.UpdateAction(15);
    EXPECT_FLOAT_EQ(a.GetProgress(), 1.0f);
    a.UpdateAction(9);
    EXPECT_FLOAT_EQ(a.GetProgress(), 0.0f);
    a.EndAction(15);
    a.EndAction(16);
    EXPECT_EQ(a.endTime(), 15.0f);
    a.UpdateAction(20);  // ended: nothing
    EXPECT_EQ(a.lastUpdateTime(), 9.0f);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"1002:5", "1003:5"}));
    // A duration of zero counts as complete, so there is no division by zero.
    EXPECT_FLOAT_EQ(framework::DurationalAction(1, 1, 0).GetProgress(), 1.0f);
}

TEST_F(ActionTest, EndingWithoutStartSendsOnlyTheEnd) {
    framework::BaseAction a(8, 0);
    a.EndAction(4);
    EXPECT_TRUE(a.isEnded());
    EXPECT_FALSE(a.isStarted());
    a.StartAction(5);  // still allowed once: start and end are independent
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"1003:8", "1002:8"}));
}

TEST_F(ActionTest, AQueueRunsItsActionsOneAfterTheOther) {
    framework::ActionQueue q(100, 0);
    auto a = std::make_shared<Recording>(1, 2.0f, &hooks);
    auto b = std::make_shared<Recording>(2, 0.0f, &hooks);
    q.AddAction(a);
    q.AddAction(b);
    q.StartAction(0);
    q.UpdateAction(10);  // starts A
    EXPECT_TRUE(a->isStarted());
    EXPECT_EQ(a->startTime(), 10.0f);
    q.UpdateAction(11);
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.5f);
    EXPECT_FALSE(a->isEnded());
    q.UpdateAction(12);  // A ends and is removed in this same call
    EXPECT_TRUE(a->isEnded());
    EXPECT_EQ(a->endTime(), 12.0f);
    EXPECT_FALSE(b->isStarted());
    q.UpdateAction(13);  // B starts on the following update
    EXPECT_TRUE(b->isStarted());
    EXPECT_FALSE(b->isEnded());
    q.UpdateAction(14);  // a duration of 0 ends at its first update
    EXPECT_TRUE(b->isEnded());
    EXPECT_TRUE(q.IsEmpty());
    q.UpdateAction(15);  // empty: nothing
    EXPECT_FALSE(q.IsActionEnd());
    EXPECT_FALSE(q.isEnded());
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"start 1", "update 1", "update 1", "end 1", "start 2", "update 2", "end 2"}));
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"1002:100", "1002:1", "1003:1", "1002:2", "1003:2"}));
}

// Removing an action that is not at the head ends it at once, but it keeps its place until it gets
// there. It is then dropped without being started and without a second end event.
TEST_F(ActionTest, RemovingAQueuedActionEndsItAndDropsItAtTheHead) {
    framework::ActionQueue q(100, 0);
    auto a = std::make_shared<Recording>(1, 1.0f, &hooks);
    auto b = std::make_shared<Recording>(2, 1.0f, &hooks);
    q.AddAction(a);
    q.AddAction(b);
    q.StartAction(0);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"1002:100"}));
    q.RemoveAction(b);
    EXPECT_TRUE(b->isEnded());
    // An end time of -1 marks an action ended by removal rather than by an update.
    EXPECT_EQ(b->endTime(), -1.0f);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"1003:2"}));
    q.UpdateAction(1);  // A starts
    q.UpdateAction(2);  // A ends
    q.UpdateAction(3);  // B reaches the head: dropped
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_FALSE(b->isStarted());
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"1002:1", "1003:1"}));
    EXPECT_EQ(hooks, (std::vector<std::string>{"end 2", "start 1", "update 1", "end 1"}));
}

}  // namespace
