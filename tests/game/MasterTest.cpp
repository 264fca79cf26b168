/*
 * Checks Master's helpers from the outside: rounding and clamping of numbers, child lookup,
 * template loading, delayed actions, frame animation and the two prompt dialogs. MasterTest holds
 * a simulated world, and a timed test starts an action, steps that world by a chosen amount, then
 * reads counters, the log or scene objects. Derived fixtures add what their subject needs: a
 * temporary assets folder for animations, UI templates and a UI root for the prompts. Templates
 * and application options are set through static calls rather than on the world, so the tests that
 * change them put them back when they end.
 */
#include "game/shell/Master.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/UnitDataController.h"
#include "engine/Prefs.h"
#include "framework/core/HttpTransport.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::GameObject;
using game::Master;
using game::SkillDataController;
using game::StatsController;
using game::UnitDataController;

// An empty component, used where a test needs some live object to own a wait or to fill a slot.
struct Probe : engine::Component {};

class MasterTest : public ::testing::Test {
protected:
    // Built anew for each test with the fixture, so frame counts, clocks and scene objects start
    // fresh.
    game_testing::GameTestWorld tw;

    // A wait started without an owner runs on this Master and is dropped if there is none, so the
    // timing tests call this first.
    Master* MakeMaster(const std::string& name = "Master") { return GameObject::Create(name)->AddComponent<Master>(); }
    Probe* MakeProbe(const std::string& name = "Probe") { return GameObject::Create(name)->AddComponent<Probe>(); }
};

// ---- IncreaseValues ----

struct GrowthCase {
    float value;
    // Number of growth steps; zero or a negative count leaves the value as it is, apart from the
    // rounding.
    int times;
    // Growth for each step in percent, compounded: 150 with 3 steps at 20 goes 180, 216, 259.2.
    float percent;
    float expected;
};

class IncreaseValuesTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(IncreaseValuesTest, GrowsThenRoundsToOneDecimalTiesToEven) {
    const auto& c = GetParam();
    // The comparison is exact, so the result must be the very float the decimal literal stands
    // for; a result that is merely close fails.
    EXPECT_EQ(Master::IncreaseValues(c.value, c.times, c.percent), c.expected)
        << c.value << " x" << c.times << " @" << c.percent << "%";
}

// The tie rows hold decimals that binary floats cannot all store exactly. 0.35f is stored slightly
// below 0.35, yet its row expects 0.4, so the value scaled by ten must count as the tie 3.5 and go
// to the even 4; rounding the exact stored value would give 0.3.
INSTANTIATE_TEST_SUITE_P(Table, IncreaseValuesTest,
                         ::testing::Values(GrowthCase{10, 0, 3.5f, 10.0f},    //
                                           GrowthCase{10, 2, 3.5f, 10.7f},    // 10 -> 10.35 -> 10.71225
                                           GrowthCase{150, 3, 20, 259.2f},    //
                                           GrowthCase{0.25f, 0, 0, 0.2f},     // tie, 2 is even
                                           GrowthCase{0.45f, 0, 0, 0.4f},     // tie, 4 is even
                                           GrowthCase{0.35f, 0, 0, 0.4f},     // tie, 3 is odd
                                           GrowthCase{-0.25f, 0, 0, -0.2f},   // negative tie
                                           GrowthCase{-0.35f, 0, 0, -0.4f},   // negative tie, odd
                                           GrowthCase{-1.26f, 0, 0, -1.3f},   // negative, no tie
                                           GrowthCase{1.24f, 0, 0, 1.2f},     // below half
                                           GrowthCase{12.3f, -3, 50, 12.3f},  // negative count: unchanged
                                           GrowthCase{100, 1, -50, 50.0f},    // shrinking
                                           GrowthCase{0, 5, 20, 0.0f}));

// ---- float to int ----

TEST(TruncateToInt, TruncatesTowardZeroAndClampsToTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Row {
        float value;
        int expected;
    };
    // The rows sit on both sides of each limit. Near 2^31 floats are 128 apart below it and 256
    // above, so 2147483520 is the largest float that fits an int, and 2147483648 is already one
    // past the largest int. The smallest int is itself a float, and -2147483904 is the next one
    // below it. Converting an out-of-range float or a NaN with a plain cast is undefined in C++,
    // hence the rows for infinity and NaN.
    const Row rows[] = {
        {0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {2147483520.0f, 2147483520},
        {2147483648.0f, kMax},
        {3e9f, kMax},
        {1e38f, kMax},
        {std::numeric_limits<float>::infinity(), kMax},
        {-2147483648.0f, kMin},
        {-2147483904.0f, kMin},
        {-1e38f, kMin},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(Master::TruncateToInt(r.value), r.expected) << r.value;
}

// Prices that grow past the int range stay at the largest int instead of wrapping.
TEST(TruncateToInt, GrownPricesAndTotalsStayInRange) {
    // An index of 100000 drives each of these four formulas far past the int range, so the clamp
    // has to hold in every caller and not just in TruncateToInt itself.
    EXPECT_EQ(SkillDataController::GemPrice(100000), std::numeric_limits<int>::max());
    EXPECT_EQ(UnitDataController::StarPrice(100000), std::numeric_limits<int>::max());
    EXPECT_EQ(StatsController::GemPerEnergyAt(100000), std::numeric_limits<int>::max());
    EXPECT_EQ(StatsController::MinuteFillPerEnergyAt(100000), std::numeric_limits<int>::max());
    EXPECT_EQ(StatsController::GemPerEnergyAt(50), 55);  // in range: unchanged
}

// ---- GetChildByName ----

TEST_F(MasterTest, GetChildByNameSearchesDepthFirstFromTheParentItselfIncludingInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* deep = GameObject::Create("Twin", a);  // met first: inside the first child
    GameObject* twin = GameObject::Create("Twin", root);
    // The third argument creates the object inactive, so finding Hidden, and Leaf below it, proves
    // that the search does not skip inactive branches.
    GameObject* hidden = GameObject::Create("Hidden", twin, false);
    GameObject::Create("Leaf", hidden);
    GameObject* other = GameObject::Create("Elsewhere");

    EXPECT_EQ(Master::GetChildByName(root, "Root"), root);
    // Depth-first order is Root, A, then the Twin inside A. A breadth-first search would return
    // the Twin directly under Root instead.
    EXPECT_EQ(Master::GetChildByName(root, "Twin"), deep);
    // The start object is compared before its children, so a search from Twin for its own name
    // returns it.
    EXPECT_EQ(Master::GetChildByName(twin, "Twin"), twin);
    EXPECT_EQ(Master::GetChildByName(root, "Hidden"), hidden);
    EXPECT_EQ(Master::GetChildByName(root, "Leaf")->transform()->parent()->gameObject(), hidden);
    // Elsewhere does exist in the world, so a lookup that ignored the parent would find it and
    // fail here.
    EXPECT_EQ(Master::GetChildByName(root, "Elsewhere"), nullptr) << other->name() << " is not under Root";
    EXPECT_EQ(Master::GetChildByName(root, "twin"), nullptr) << "names compare exactly";
    EXPECT_EQ(Master::GetChildByName(nullptr, "Root"), nullptr);
}

// ---- templates ----

TEST_F(MasterTest, TemplateLoadersUseTheirPrefixesAndAreEmptyWhenMissing) {
    // The templates are registered under full paths while the loaders get just an ID, so a match
    // proves the prefix each loader adds.
    engine::Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_01",
                                        [] { return GameObject::Create("Unit_01"); });
    engine::Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_02",
                                        [] { return GameObject::Create("Enemy_02"); });
    engine::Resources::RegisterTemplate("Prefabs/Skills/Skill_03", [] { return GameObject::Create("Skill_03"); });
    engine::Resources::RegisterTemplate("Prefabs/UI/Thing", [] { return GameObject::Create("Thing"); });

    EXPECT_EQ(Master::GetUnitPrefabByID("01").path, "Prefabs/Characters/Units/Unit_01");
    EXPECT_EQ(Master::GetEnemyPrefabByID("02").path, "Prefabs/Characters/Enemies/Enemy_02");
    EXPECT_EQ(Master::GetSkillPrefabByID("03").path, "Prefabs/Skills/Skill_03");
    // ID 02 exists among the enemies but not among the units. The missing template converts to
    // false, and instantiating it yields null.
    EXPECT_FALSE(Master::GetUnitPrefabByID("02"));
    EXPECT_EQ(Master::GetUnitPrefabByID("02").Instantiate(), nullptr);

    GameObject* parent = GameObject::Create("Parent");
    // A layer and a position other than the defaults make the checks below meaningful: a child
    // left at the world origin would have local position (-3, -4, 0), and one that did not inherit
    // the layer would not report 5.
    parent->SetLayer(5);
    parent->transform()->SetPosition({3, 4, 0});
    GameObject* child = Master::GetGameObjectInPrefabs("UI/Thing").AddChild(parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->transform()->localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(child->layer(), 5);

    GameObject* placed = Master::GetGameObjectInPrefabs("UI/Thing").Instantiate(engine::Vec3{1, 2, 0});
    EXPECT_EQ(placed->transform()->position(), engine::Vec3(1, 2, 0));

    // Removes the factories registered above so that they do not reach tests that run later.
    engine::Resources::ClearTemplates();
}

// ---- connection probe and title scene ----

TEST_F(MasterTest, TheConnectionProbeAnswersAtOnceWithoutAwaitingItsRequest) {
    Master* master = MakeMaster();
    engine::Settings::Set("ConnectionTestUrl", "http://127.0.0.1:1/");  // refused, but only later
    // The answer is true although the request is bound to fail, which shows that it does not
    // depend on the outcome.
    EXPECT_TRUE(master->isInternetConnected());
    // The request has really been started and is still pending when the answer is returned.
    EXPECT_EQ(framework::HttpTransport::InFlight(), 1u);
    EXPECT_TRUE(tw.StepUntil([] { return framework::HttpTransport::InFlight() == 0; }, 600));
    // One more step after the transport has gone idle gives a failure time to show up in the log
    // before the log is checked.
    tw.Step();
    EXPECT_FALSE(tw.LogContains("unhandled")) << "the failed probe is not reported as an error";
    // Reloads the settings in place of the address set above, which would otherwise stay for later
    // tests.
    engine::Settings::Load();
}

TEST_F(MasterTest, ToGameLoadsTheTitleScene) {
    bool built = false;
    // The scene builder runs as part of the load, so the flag tells that the scene was built and
    // not just named as active.
    tw.world().RegisterScene("FirstMenu", [&] { built = true; });
    MakeMaster()->ToGame();
    tw.Step();
    EXPECT_TRUE(built);
    EXPECT_EQ(tw.world().activeScene(), "FirstMenu");
}

// ---- Master's own slot ----

TEST_F(MasterTest, FirstMasterSurvivesSceneLoadsAndLaterOnesDestroyThemselves) {
    // The scene creates its own Master, as happens when a scene holding one is entered while the
    // first has survived the load.
    tw.world().RegisterScene("Other", [this] { MakeMaster("Master2"); });
    Master* first = MakeMaster();
    EXPECT_EQ(Master::instance.get(), first);
    // Persistence is what carries the first Master over a scene load, so it is still there when
    // Master2 is created.
    EXPECT_TRUE(first->gameObject()->persistent());
    tw.Step();
    EXPECT_EQ(first->platform, Master::Platform::Android);

    tw.world().LoadScene("Other");
    tw.Step(2);
    EXPECT_EQ(Master::instance.get(), first);
    // The whole game object of the later Master goes, not just its component.
    EXPECT_EQ(GameObject::Find("Master2"), nullptr);
    EXPECT_NE(GameObject::Find("Master"), nullptr);
}

TEST_F(MasterTest, ASlotWhoseObjectDiedCountsAsEmpty) {
    engine::Ref<Probe> slot;
    Probe* older = MakeProbe("Older");
    Probe* newer = MakeProbe("Newer");
    EXPECT_TRUE(Master::TakeSlotIfEmpty(slot, older));
    // A refused attempt returns false and leaves the earlier occupant in place, so the first to
    // arrive keeps the slot.
    EXPECT_FALSE(Master::TakeSlotIfEmpty(slot, newer));
    EXPECT_EQ(slot.get(), older);

    engine::Object::Destroy(older->gameObject());
    EXPECT_FALSE(Master::IsLive(slot)) << "a destroy in progress already counts as empty";
    tw.Step();
    // Nothing reset the slot: the reference reads as empty by itself once its object is gone,
    // which lets the next component take it.
    EXPECT_FALSE(slot);
    EXPECT_TRUE(Master::TakeSlotIfEmpty(slot, newer));
    EXPECT_EQ(slot.get(), newer);
}

// ---- WaitAndDo ----

TEST_F(MasterTest, GameTimeWaitStandsStillAtTimeScaleZeroButRealTimeDoesNot) {
    MakeMaster();
    Probe* owner = MakeProbe();
    int game = 0, real = 0;
    tw.world().SetTimeScale(0);
    Master::WaitAndDo(
        0.5f, [&] { ++game; }, owner);
    // The last argument chooses the clock: true counts real time, and leaving it out counts game
    // time.
    Master::WaitAndDo(
        0.5f, [&] { ++real; }, owner, true);

    tw.StepSeconds(0.45);
    EXPECT_EQ(real, 0) << "not before its time";
    tw.StepSeconds(0.1);
    EXPECT_EQ(real, 1);
    tw.StepSeconds(3);
    EXPECT_EQ(game, 0) << "game time does not advance at time scale 0";

    tw.world().SetTimeScale(1);
    // No game time passed at scale 0, so the full 0.5 s is still to come: 0.45 s is too short, and
    // 0.1 s more reaches 0.55 s.
    tw.StepSeconds(0.45);
    EXPECT_EQ(game, 0);
    tw.StepSeconds(0.1);
    EXPECT_EQ(game, 1);
    tw.StepSeconds(1);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1) << "each action runs once";
}

TEST_F(MasterTest, AOneSecondWaitEndsOnTheSixtiethFrameAtSixtyFramesASecond) {
    MakeMaster();
    // Started at once, then again at later points of the same run (the clocks no longer round).
    for (int gap : {0, 1, 7, 600}) {
        tw.Step(gap);
        for (bool real : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << "from frame " << engine::Time::frameCount() << (real ? " real" : " game"));
            const std::int64_t start = engine::Time::frameCount();
            // Stays -1 if the action does not run, so a lost wait and a wait off by a frame give
            // different failures.
            std::int64_t ranOn = -1;
            Master::WaitAndDo(
                1.0f, [&] { ranOn = engine::Time::frameCount(); }, nullptr, real);
            // Ten steps more than needed, so a late run is seen with its frame number.
            tw.Step(70);
            EXPECT_EQ(ranOn, start + 60);
        }
    }
}

TEST_F(MasterTest, GameTimeWaitFollowsTheTimeScale) {
    MakeMaster();
    int ran = 0;
    tw.world().SetTimeScale(0.5f);
    // At half speed 0.5 s of game time takes 1 s of stepping: 0.95 s gives 0.475 and 1.05 s gives
    // 0.525.
    Master::WaitAndDo(0.5f, [&] { ++ran; });
    tw.StepSeconds(0.95);
    EXPECT_EQ(ran, 0);
    tw.StepSeconds(0.1);
    EXPECT_EQ(ran, 1);
}

TEST_F(MasterTest, AWaitNeverRunsOnceItsOwnerIsGoneStoppedOrInactive) {
    MakeMaster();
    Probe* destroyed = MakeProbe("Destroyed");
    Probe* stopped = MakeProbe("Stopped");
    Probe* inactive = MakeProbe("Inactive");
    int runs = 0;
    for (bool real : {false, true}) {
        Master::WaitAndDo(
            0.2f, [&] { ++runs; }, destroyed, real);
        Master::WaitAndDo(
            0.2f, [&] { ++runs; }, stopped, real);
        Master::WaitAndDo(
            0.2f, [&] { ++runs; }, inactive, real);
    }
    // Lets all six waits get under way first, so the test covers waits cut off midway and not just
    // ones refused at the start.
    tw.Step();
    engine::Object::Destroy(destroyed->gameObject());
    stopped->StopAllCoroutines();
    inactive->gameObject()->SetActive(false);
    tw.StepSeconds(1);
    // Activating the object again must not resume the waits that ended when it was deactivated.
    inactive->gameObject()->SetActive(true);
    tw.StepSeconds(1);
    EXPECT_EQ(runs, 0);
}

TEST_F(MasterTest, AWaitWithoutALiveOwnerRunsOnMasterAndDiesWithIt) {
    Master* master = MakeMaster();
    Probe* dead = MakeProbe();
    // A reference that outlives its object. It reads as empty after the step, and the wait then
    // falls back to Master as if no owner had been given.
    engine::Ref<engine::Component> deadRef = dead->ref();
    engine::Object::Destroy(dead->gameObject());
    tw.Step();
    ASSERT_FALSE(deadRef);

    // The actions add 1, 10, 100 and 1000, so the sum tells which of them ran: 11 means the first
    // two and no other.
    int ran = 0;
    Master::WaitAndDo(
        0.1f, [&] { ++ran; }, deadRef);
    Master::WaitAndDo(0.1f, [&] { ran += 10; });
    tw.StepSeconds(0.2);
    EXPECT_EQ(ran, 11) << "both waits ran on Master";

    Master::WaitAndDo(0.1f, [&] { ran += 100; });
    engine::Object::Destroy(master->gameObject());
    tw.StepSeconds(0.5);
    EXPECT_EQ(ran, 11) << "Master's pending waits die with it";

    // Even a wait of zero seconds needs something to run on; it is not called directly as a
    // shortcut.
    Master::WaitAndDo(0.0f, [&] { ran += 1000; });
    tw.StepSeconds(0.5);
    EXPECT_EQ(ran, 11) << "no owner and no Master: dropped";
}

TEST_F(MasterTest, AnErrorInTheActionIsLoggedAndOtherWaitsGoOn) {
    MakeMaster();
    int ran = 0;
    // Both waits end at the same time, so the exception is thrown around the moment the other
    // action is due and must not take it down.
    Master::WaitAndDo(0.1f, [] { throw std::runtime_error("boom"); });
    Master::WaitAndDo(0.1f, [&] { ++ran; });
    tw.StepSeconds(0.2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(tw.LogContains("boom"));
}

// ---- PlayAnimation ----

class PlayAnimationTest : public MasterTest {
protected:
    engine::testing::TempFolder assets;
    engine::SpriteRenderer* sprite = nullptr;
    std::vector<std::string> shown;  // every change of the sprite, in order
    // World time at which the entry of shown with the same index was first seen.
    std::vector<double> shownAt;

    // Points resource lookup at the temporary folder, so the frames a test finds are those it
    // wrote itself. The data folder stays that of the test world.
    void SetUp() override {
        engine::ApplicationOptions o;
        o.assetsFolder = assets.path();
        o.dataFolder = tw.dataFolder();
        o.openUrls = false;
        engine::Application::Configure(o);
        MakeMaster();
        sprite = GameObject::Create("Image")->AddComponent<engine::SpriteRenderer>();
    }
    // The options apply beyond this fixture, so the regular assets folder is set again for the
    // tests that follow.
    void TearDown() override {
        engine::ApplicationOptions o;
        o.assetsFolder = FERROWICK_ASSETS_DIR;
        o.dataFolder = tw.dataFolder();
        o.openUrls = false;
        engine::Application::Configure(o);
    }
    void MakeFrames(const std::string& folder, const std::vector<std::string>& names) {
        std::filesystem::create_directories(assets.path() / folder);
        // The files hold one letter and are no real images; these tests look at frame names and
        // order, not at pixels.
        for (auto& n : names) std::ofstream(assets.path() / folder / (n + ".png")) << "x";
    }
    void StepAndRecord(double seconds) {
        // Rounds to the nearest whole frame at 60 per second: 0.05 s is 3 steps and 0.15 s is 9.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            tw.Step();
            // While nothing is recorded an empty sprite is ignored; after that an entry is added
            // when the name differs from the last one. The same frame shown twice in a row
            // therefore counts once.
            if (shown.empty() ? !sprite->sprite.empty() : sprite->sprite != shown.back()) {
                shown.push_back(sprite->sprite);
                shownAt.push_back(tw.world().time());
            }
        }
    }
};

TEST_F(PlayAnimationTest, LoopingRangeShowsEveryFrameInNumericOrderThenStartsAgain) {
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back(std::to_string(i));
    MakeFrames("Anim/Fire", names);
    Probe* owner = MakeProbe();
    Master::PlayAnimation(sprite, "Anim/Fire", 0, 19, 0.06f, true, nullptr, owner);

    StepAndRecord(0.05);
    EXPECT_TRUE(shown.empty()) << "the first frame shows one delay after the call";
    StepAndRecord(3.0);
    // Twenty frames and the first two of the next round. There is room for them: a gap of at least
    // 0.06 s takes 4 steps, since 3 make just 0.05 s, and 3 s has 180 steps.
    ASSERT_GE(shown.size(), 22u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(shown[i], "Anim/Fire/" + std::to_string(i));  // 10 after 9, not after 1
    EXPECT_EQ(shown[20], "Anim/Fire/0") << "a loop starts again at startIndex";
    EXPECT_EQ(shown[21], "Anim/Fire/1");
    for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_GE(shownAt[i] - shownAt[i - 1], 0.06 - 1e-6);
}

TEST_F(PlayAnimationTest, NonLoopingRangeEndsOneDelayAfterItsLastFrame) {
    MakeFrames("Anim/Hit", {"0", "1", "2", "3", "4"});
    int done = 0;
    double doneAt = 0;
    // Both ends of the range are included: frames 1 to 3 show, while 0 and 4 exist in the folder
    // but stay out.
    Master::PlayAnimation(sprite, "Anim/Hit", 1, 3, 0.1f, false, [&] {
        ++done;
        doneAt = tw.world().time();
    });
    StepAndRecord(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Anim/Hit/1", "Anim/Hit/2", "Anim/Hit/3"}));
    EXPECT_EQ(done, 1);
    EXPECT_GE(doneAt - shownAt.back(), 0.1 - 1e-6);
    // The end may come up to one frame late, because time moves in steps of 1/60 s.
    EXPECT_LT(doneAt - shownAt.back(), 0.1 + 1.0 / 60 + 1e-6);
}

TEST_F(PlayAnimationTest, AllFramesModeAndASecondRunOnTheSameOwnerStopsTheFirst) {
    // Written out of order, so the order shown has to come from sorting the names.
    MakeFrames("Anim/A", {"2", "0", "1"});
    MakeFrames("Anim/B", {"0", "1"});
    Probe* owner = MakeProbe();
    int doneA = 0, doneB = 0;
    // A start index of -1 plays every frame in the folder and ignores the end index, which is 99
    // here and 0 in the second run.
    Master::PlayAnimation(
        sprite, "Anim/A", -1, 99, 0.1f, false, [&] { ++doneA; }, owner);
    StepAndRecord(0.15);
    EXPECT_EQ(shown, (std::vector<std::string>{"Anim/A/0"}));
    Master::PlayAnimation(
        sprite, "Anim/B", -1, 0, 0.1f, false, [&] { ++doneB; }, owner);
    StepAndRecord(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Anim/A/0", "Anim/B/0", "Anim/B/1"}));
    // A run that is replaced does not report completion; its callback is dropped with it.
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
}

TEST_F(PlayAnimationTest, ATextureWidgetShowsTheFramesAsItsMainTexture) {
    MakeFrames("Anim/T", {"1", "0"});
    auto* texture = GameObject::Create("Tex")->AddComponent<engine::ui::Texture>();
    int done = 0;
    Master::PlayAnimation(texture, "Anim/T", -1, 0, 0.05f, false, [&] { ++done; });
    std::vector<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        tw.Step();
        if (seen.empty() || seen.back() != texture->mainTexture()) seen.push_back(texture->mainTexture());
    }
    // The leading empty name is the texture before the first frame, which appears one delay after
    // the start.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Anim/T/0", "Anim/T/1"}));
    EXPECT_EQ(done, 1);
}

TEST_F(PlayAnimationTest, ADestroyedTargetEndsTheRunQuietlyAndABadFrameNameShowsNothing) {
    MakeFrames("Anim/C", {"0", "1", "2"});
    MakeFrames("Anim/Bad", {"0", "one"});
    int done = 0;
    // The name one is not a number, and that stops the whole run: frame 0 does not show either,
    // the callback stays silent and the log names the file.
    Master::PlayAnimation(sprite, "Anim/Bad", 0, 1, 0.1f, false, [&] { ++done; });
    StepAndRecord(0.5);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(tw.LogContains("Anim/Bad/one"));

    Master::PlayAnimation(sprite, "Anim/C", 0, 2, 0.1f, false, [&] { ++done; });
    StepAndRecord(0.15);
    ASSERT_EQ(shown.size(), 1u);
    // This run has no owner and so lives on Master, which stays alive; losing the target alone
    // must end it without the callback.
    engine::Object::Destroy(sprite->gameObject());
    tw.StepSeconds(1);
    EXPECT_EQ(done, 0);
}

TEST_F(PlayAnimationTest, FramesAreSearchedLikeEveryOtherResourceAssetsFirstThenTheBuildOutputs) {
    // Frames 0 and 2 under assets/, 1 and 2 in a build output folder searched after it.
    engine::testing::TempFolder built;
    MakeFrames("Anim/Split", {"0", "2"});
    std::filesystem::create_directories(built.path() / "Anim/Split");
    for (const char* n : {"1", "2"}) std::ofstream(built.path() / "Anim/Split" / (std::string(n) + ".png")) << "x";
    engine::Resources::AddSearchFolder(built.path());
    // LoadAll keeps the order of the folders and does not sort across them, so 2 comes before 1.
    // PlayAnimation below sorts the combined list, which gives 0, 1, 2.
    EXPECT_EQ(engine::Resources::LoadAll("Anim/Split", engine::ResourceKind::Sprite),
              (std::vector<std::string>{"Anim/Split/0", "Anim/Split/2", "Anim/Split/1"}))
        << "the folders in search order; a name in both once, from assets/";
    EXPECT_TRUE(engine::Resources::LoadAll("Anim/Nowhere", engine::ResourceKind::Sprite).empty());
    // A path that climbs out of the search folders finds nothing, even though the name after the
    // dots exists in the assets folder.
    EXPECT_TRUE(engine::Resources::LoadAll("../Anim", engine::ResourceKind::Sprite).empty());

    Master::PlayAnimation(sprite, "Anim/Split", -1, 0, 0.1f, false);
    StepAndRecord(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Anim/Split/0", "Anim/Split/1", "Anim/Split/2"}));
}

// ---- privacy and rating prompts ----

class PromptTest : public MasterTest {
protected:
    Master* master = nullptr;
    game::UIController* ui = nullptr;

    // Templates come first, then Master, then the UI, so that each step finds what it builds on.
    // The two dialogs are plain shells with a DialogController, enough to be opened and closed.
    void SetUp() override {
        game::RegisterShellTemplates();
        game::RegisterUiTemplates();
        for (const char* name : {"PrivacyDialog", "RatingDialog"}) {
            engine::Resources::RegisterTemplate(std::string("Prefabs/UI/Dialogs/") + name, [name] {
                GameObject* go = game::MakeDialogShell(name);
                go->AddComponent<game::DialogController>();
                return go;
            });
        }
        master = MakeMaster();
        // Kept inactive until the camera and the UIRoot are attached, so that both are in place
        // when the root becomes active.
        GameObject* root = GameObject::Create("UI Root", nullptr, false);
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>();
        root->AddComponent<engine::ui::UIRoot>();
        root->SetActive(true);
        ui = GameObject::Create("UI")->AddComponent<game::UIController>();
        ASSERT_EQ(Master::UI.get(), ui);
    }
    void TearDown() override { engine::Resources::ClearTemplates(); }
    std::vector<std::string> OpenDialogs() const {
        std::vector<std::string> names;
        // Entries whose object is gone are skipped, so a closed dialog does not count as open.
        for (auto& d : game::UIController::Dialog::listDialogShowing)
            if (d) names.push_back(d->name());
        return names;
    }
    game::StatsController* MakeStats(int timesLevelComplete, bool clickedRating) {
        auto* stats = GameObject::Create("Stats")->AddComponent<game::StatsController>();
        stats->SetTimesLevelComplete(timesLevelComplete);
        stats->isClickedRating = clickedRating;
        return stats;
    }
};

TEST_F(PromptTest, AnsweredPrivacyRunsTheCallbackInTheSameCall) {
    // The prompt depends on whether the key exists, not on its value, so even 0 counts as
    // answered.
    engine::Prefs::SetInt("Privacy", 0);  // any value counts
    int ran = 0;
    master->CheckShowPrivacyDialog([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(tw.LogContains("无需显示隐私协议"));
    EXPECT_TRUE(OpenDialogs().empty());
    master->CheckShowPrivacyDialog(nullptr);  // no callback: nothing to run
}

TEST_F(PromptTest, UnansweredPrivacyOpensTheDialogAndRunsTheCallbackWhenItCloses) {
    int ran = 0;
    master->CheckShowPrivacyDialog([&] { ++ran; });
    EXPECT_TRUE(tw.LogContains("显示隐私协议Dialog"));
    ASSERT_EQ(OpenDialogs(), std::vector<std::string>{"PrivacyDialog"});
    // With game time stopped the dialog must still close and the callback still run, so neither
    // may wait on game time.
    tw.world().SetTimeScale(0);
    tw.StepSeconds(0.5);
    EXPECT_EQ(ran, 0) << "not before the dialog closes";
    game::UIController::Dialog::listDialogShowing[0]->GetComponent<game::DialogController>()->Close();
    tw.StepSeconds(0.6);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(OpenDialogs().empty());
}

TEST_F(PromptTest, TheRatingDialogComesOnEveryFifthWinUntilThePlayerRated) {
    struct Case {
        int wins;
        bool rated;
        bool opens;
    };
    // Wins 5, 10 and 15 are multiples of the period and open the dialog; 4, 6 and 1 are not. A
    // player who has rated sees none, even at 5 and 10.
    for (auto c : {Case{5, false, true}, Case{10, false, true}, Case{15, false, true}, Case{4, false, false},
                   Case{6, false, false}, Case{1, false, false}, Case{5, true, false}, Case{10, true, false}}) {
        auto* stats = MakeStats(c.wins, c.rated);
        ASSERT_EQ(Master::Stats.get(), stats);
        int after = 0;
        master->CheckShowRatingDialog([&] { ++after; });
        EXPECT_EQ(OpenDialogs().size(), c.opens ? 1u : 0u) << c.wins << (c.rated ? " rated" : "");
        // Without a dialog the callback has already run when the call returns; with one it is held
        // back until the dialog closes.
        EXPECT_EQ(after, c.opens ? 0 : 1) << c.wins;
        if (c.opens) {
            EXPECT_EQ(OpenDialogs()[0], "RatingDialog");
            tw.StepSeconds(0.4);
            game::UIController::Dialog::listDialogShowing[0]->GetComponent<game::DialogController>()->Close();
            tw.StepSeconds(0.6);
            EXPECT_EQ(after, 1) << "runs when the dialog closes";
        }
        // The next case needs Master::Stats to point at its own component, so this one has to be
        // gone before the loop goes on.
        engine::Object::Destroy(stats->gameObject());
        tw.Step();
    }
}

TEST_F(PromptTest, ADifferentRatingPeriodIsHonoured) {
    master->timesLevelCompleteToShowRatingDialog = 3;
    // Six wins are a multiple of 3 but not of 5, so the dialog opens here just because the period
    // was changed.
    MakeStats(6, false);
    master->CheckShowRatingDialog();
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{"RatingDialog"});
}

}  // namespace
