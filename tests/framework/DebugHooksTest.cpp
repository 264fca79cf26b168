#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "framework/core/AppConfig.h"
#include "framework/core/PackageHandleMap.h"
#include "framework/core/QezDebugger.h"
#include "tests/framework/FrameworkProcessState.h"

namespace {

using framework::AppConfig;
using framework::PackageHandleMap;
using framework::QezDebugger;

class DebuggerTest : public ::testing::Test {
protected:
    framework_testing::FrameworkProcessStateGuard processState_;
    static engine::testing::HarnessOptions On(const char* platform) {
        engine::testing::HarnessOptions o;
        o.platform = platform;
        return o;
    }
};

TEST_F(DebuggerTest, ADevelopmentBuildCollectsEveryProviderOncePerFrame) {
    engine::testing::TestWorld t(On("Editor"));  // the editor runs the development configuration
    QezDebugger* d = QezDebugger::Inst();
    int frame = 0;
    d->Debug([] { return std::string("a"); });
    // This empty text, the null provider and the empty optional after it add nothing to the
    // buffer, not even a line break.
    d->Debug([] { return std::string(); });
    d->Debug(nullptr);
    d->Debug([] { return std::optional<std::string>(); });
    d->Debug([&] { return "b" + std::to_string(frame); });
    t.Step();
    EXPECT_TRUE(d->gameObject()->activeSelf());
    ASSERT_TRUE(d->guiStyle);
    EXPECT_EQ(d->guiStyle->fontSize, 32);
    EXPECT_EQ(d->guiStyle->normalTextColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(d->sBuilder, "a\nb0\n");
    frame = 1;
    t.Step();
    EXPECT_EQ(d->sBuilder, "a\nb1\n");  // the buffer holds the current frame only
}

// An exception leaves the later providers uncalled in that frame, but all of them stay registered,
// so the next frame is complete again.
TEST_F(DebuggerTest, AProviderErrorEndsThatFramesStep) {
    engine::testing::TestWorld t(On("Editor"));
    QezDebugger* d = QezDebugger::Inst();
    bool fail = true;
    int lateCalls = 0;
    d->Debug([] { return std::string("first"); });
    d->Debug([&]() -> std::optional<std::string> {
        if (fail) throw std::runtime_error("provider broke");
        return "second";
    });
    d->Debug([&] {
        ++lateCalls;
        return std::string("third");
    });
    t.Step();
    EXPECT_TRUE(t.LogContains("provider broke"));
    EXPECT_EQ(lateCalls, 0);
    fail = false;
    t.Step();
    EXPECT_EQ(d->sBuilder, "first\nsecond\nthird\n");
}

TEST_F(DebuggerTest, OtherChannelsSwitchTheServiceOffAtItsFirstStart) {
    for (const char* platform : {"Android", "iOS", "Linux"}) {  // "GooglePlay", "iOS", no configuration
        SCOPED_TRACE(platform);
        framework_testing::ResetFrameworkProcessState();  // each platform's run starts afresh
        engine::testing::TestWorld t(On(platform));
        QezDebugger* d = QezDebugger::Inst();
        int calls = 0;
        d->Debug([&] {
            ++calls;
            return std::string("x");
        });
        t.Step(3);
        EXPECT_FALSE(d->gameObject()->activeSelf());
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(d->sBuilder.empty());
        d->Debug([] { return std::string("kept"); });
        EXPECT_EQ(d->debuggerFuncList.size(), 2u);
        EXPECT_EQ(QezDebugger::Inst(), d);
    }
}

class CountingHandler : public PackageHandleMap {
public:
    std::vector<std::pair<int, std::vector<std::uint8_t>>> packages;
    int created = 0;

protected:
    void OnCreateInstance() override { ++created; }
    void OnHandlePackage(int protoId, const std::vector<std::uint8_t>& data) override {
        packages.emplace_back(protoId, data);
    }
};

// With no handler made beforehand, Inst() creates the base class itself and logs an error, once,
// because later calls find the existing object.
TEST(PackageHandleMapTest, AskingFirstGivesTheBaseHandlerWithOneErrorLine) {
    engine::testing::TestWorld t;
    PackageHandleMap* first = PackageHandleMap::Inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(t.LogCount("未具体实现PackageHandleMap!"), 1);
    EXPECT_EQ(first->gameObject()->name(), "PackageHandleMap");
    EXPECT_TRUE(first->gameObject()->persistent());
    EXPECT_EQ(PackageHandleMap::Inst(), first);
    EXPECT_EQ(t.LogCount("未具体实现PackageHandleMap!"), 1);
    first->HandlePackage(3, {1, 2});  // ignored
    int named = 0;
    for (auto* go : t.world().Objects()) named += go->name() == "PackageHandleMap";
    EXPECT_EQ(named, 1);
}

// The subclass takes the place of the base handler under the same object name, so Inst() returns
// it and no error is logged.
TEST(PackageHandleMapTest, ASubclassMadeFirstReceivesThePackages) {
    engine::testing::TestWorld t;
    CountingHandler* h = PackageHandleMap::CreateInstance<CountingHandler>();
    EXPECT_EQ(h->created, 1);
    EXPECT_EQ(h->gameObject()->name(), "PackageHandleMap");
    EXPECT_EQ(PackageHandleMap::Inst(), h);
    PackageHandleMap::Inst()->HandlePackage(1001, {9, 8, 7});
    ASSERT_EQ(h->packages.size(), 1u);
    EXPECT_EQ(h->packages[0].first, 1001);
    EXPECT_EQ(h->packages[0].second, (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_FALSE(t.LogContains("未具体实现PackageHandleMap!"));

    engine::Object::Destroy(h->gameObject());
    // Destruction takes effect during the step. From then on h must not be used, and Inst() has to
    // create a new handler, this time the base one with its error line.
    t.Step();
    PackageHandleMap* fresh = PackageHandleMap::Inst();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(t.LogCount("未具体实现PackageHandleMap!"), 1);
}

}  // namespace
