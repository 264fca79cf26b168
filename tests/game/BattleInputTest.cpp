// The pointer dispatcher and the lane registries of the real "Play" scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "BattleFixture.h"
#include "engine/Physics2D.h"
#include "game/battle/TouchController.h"
#include "game/shell/EffectController.h"

using battletest::Battle;
using game::Master;
using game::TouchController;

namespace {

// Records the pointer messages its object receives.
struct Recorder : engine::Component {
    // Read through `this` when a message arrives, not when Awake registers the handlers, so Target
    // can set it after adding the component. It must be set before the first pointer message, and
    // the vector must outlive the object's messages.
    std::vector<std::string>* journal = nullptr;
    void Awake() override {
        // Each handler copies `m`, a pointer to a string literal, so it stays valid after the loop
        // has ended.
        for (const char* m : {"OnTouchIn", "OnTouching", "OnTouchUp"})
            RegisterMethod(m, [this, m] { journal->push_back(name() + ":" + m); });
    }
};

// An object with a box collider under the screen point (640, 200), on the battle field.
engine::GameObject* Target(Battle& b, const std::string& name, std::vector<std::string>& journal, bool record = true) {
    // Every target gets the same place and size, so several made in one test lie on top of each
    // other and one press reaches them all. With `record` false the object has its collider but
    // writes nothing to the journal.
    engine::GameObject* go = engine::GameObject::Create(name, b.driver().gameplayRoot.get());
    go->SetLayer(8);
    go->transform()->SetLocalPosition({0, -160, 0});
    go->AddComponent<engine::BoxCollider2D>()->size = {60, 60};
    if (record) go->AddComponent<Recorder>()->journal = &journal;
    return go;
}

// Tied to the position Target gives its boxes: move one and the other must follow, or the presses
// miss.
constexpr engine::Vec2 kPoint{640, 200};

}  // namespace

TEST(BattleTouch, APressAndAReleaseInOneFrameDeliverInThenUpAndNoHold) {
    Battle b(1);
    std::vector<std::string> journal;
    Target(b, "Coin", journal);
    // Press and release are both given before the single step, so the dispatcher meets them in the
    // same frame.
    b.tw().Tap(kPoint);
    b.tw().Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Coin:OnTouchIn", "Coin:OnTouchUp"}));
}

TEST(BattleTouch, OnAPressFrameTheHoldComesBeforeThePressAndSubscribersAreNotDoubled) {
    Battle b(1);
    std::vector<std::string> journal;
    Target(b, "Card", journal);
    TouchController& touch = *Master::Touch;
    auto* owner = b.driver().gameplayRoot->AddComponent<engine::Component>();
    // Both "Hold" subscriptions have the same type, owner and name. The journal below holds "hold
    // list" once and no "hold twice", so the first callback stays and the second is dropped.
    touch.AddTouchEvent(TouchController::TouchType::Touching, owner, "Hold", [&] { journal.push_back("hold list"); });
    touch.AddTouchEvent(TouchController::TouchType::Touching, owner, "Hold", [&] { journal.push_back("hold twice"); });
    touch.AddTouchEvent(TouchController::TouchType::TouchIn, owner, "Press", [&] { journal.push_back("press list"); });
    touch.RemoveTouchEvent(TouchController::TouchType::TouchUp, owner, "Never");  // not there: nothing
    b.tw().PointerDown(kPoint);
    b.tw().Step(1);
    // Within each phase the object under the pointer hears the message before the subscriber list
    // does.
    EXPECT_EQ(journal, (std::vector<std::string>{"Card:OnTouching", "hold list", "Card:OnTouchIn", "press list"}));
    EXPECT_TRUE(touch.isTouching);
}

TEST(BattleTouch, AnActiveBlockerStopsMessagesExceptToUnblockableObjects) {
    Battle b(1);
    std::vector<std::string> journal;
    Target(b, "Coin", journal);
    Target(b, "Quest", journal)->SetTag("CanNotBeBlockTouch");
    // Found as a blocker with no tag set here, only its name; it lies over the same point as the
    // other two.
    engine::GameObject* blocker = Target(b, "BlockTouch", journal, false);
    int listCalls = 0;
    Master::Touch->AddTouchEvent(TouchController::TouchType::TouchIn, blocker->AddComponent<engine::Component>(),
                                 "Count", [&] { ++listCalls; });
    b.tw().Tap(kPoint);
    b.tw().Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Quest:OnTouchIn", "Quest:OnTouchUp"}));
    EXPECT_EQ(listCalls, 1) << "the subscriber lists are called whatever blocks";

    journal.clear();
    blocker->SetActive(false);  // an inactive blocker blocks nothing
    b.tw().Tap(kPoint);
    b.tw().Step(1);
    // Coin and Quest each get an in and an up, 2 x 2 = 4. Only the number is checked, so the order
    // between the two objects is left open.
    EXPECT_EQ(journal.size(), 4u);
}

TEST(BattleLanes, RowsAndHiddenSlotsAreBuiltFromTheLevel) {
    // The callback edits the level's data, entry 0 for level 1, before the lanes are built from
    // it.
    Battle b(1, 1, -1, [](game::LevelDataController& levels) {
        auto& l = levels.levelDataCollection.ListLevelData[0];
        l.NumberOfLanes = 3;
        l.NumberOfPositionsCanBuildUnitInLane = 7;
    });
    auto& lanes = b.lanes();
    ASSERT_EQ(lanes.positionOfLane.size(), 3u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(lanes.positionOfLane.at(n)->name(), "Lane_" + std::to_string(n));
    // 3 lanes of 7 slots each give 21 entries, all in one map across the lanes.
    EXPECT_EQ(lanes.listUnitAtPosition.size(), 21u);
    for (auto& [slot, unit] : lanes.listUnitAtPosition) EXPECT_FALSE(slot->activeSelf());
    // Lanes are numbered from 1, so with three of them 4 is the first number past the end.
    EXPECT_THROW(lanes.GetCharactersInLane(4), std::out_of_range);
}

TEST(BattleLanes, DestroyedMembersCountAsNone) {
    Battle b(1);
    auto& lanes = b.lanes();
    engine::GameObject* enemy = Master::GetEnemyPrefabByID("01").AddChild(b.driver().enemiesRoot.get());
    lanes.SetCharacterAtLane(enemy, 2);
    EXPECT_TRUE(lanes.isExistCharacterByTagInAllLane("Enemy"));
    engine::Object::Destroy(enemy);
    // Destruction is completed by the frame. The test never takes the enemy out of lane 2 itself,
    // so the queries have to pass over the dead entry.
    b.tw().Step(1);
    EXPECT_FALSE(lanes.isExistCharacterByTagInAllLane("Enemy"));
    EXPECT_TRUE(lanes.GetCharactersInLaneByTag(2, "Enemy").empty());
}

// The shell's shakes find the battle's cameras through the camera slots the battle sets.
TEST(BattleShakes, ModesFindTheBattleCameras) {
    Battle b(1);
    engine::Camera* battleCam = b.driver().camera.get();
    engine::Camera* uiCam = Master::UI->camera.get();
    // Checked first so that the comparisons below cannot pass by matching one null camera with
    // another.
    ASSERT_NE(battleCam, nullptr);
    ASSERT_NE(uiCam, nullptr);
    EXPECT_EQ(game::EffectController::CamerasToShake(1), std::vector<engine::Camera*>{battleCam});
    EXPECT_EQ(game::EffectController::CamerasToShake(2), std::vector<engine::Camera*>{uiCam});
    // Modes 1 and 2 must give exactly one camera; here only membership is checked, so other
    // cameras and any order are accepted.
    auto all = game::EffectController::CamerasToShake(5);
    EXPECT_NE(std::find(all.begin(), all.end(), battleCam), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), uiCam), all.end());
}
