// The battle's small shared pieces: the frame swap that shows an animator's frame from a
// character's own folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Render.h"
#include "game/battle/BattleHelpers.h"

namespace {

using engine::SpriteId;
using game::battle::FrameSwap;

constexpr const char* kPrefix = "Textures/Test/Swap_";
constexpr const char* kNormal = "/Normal/";
constexpr const char* kUpgrade = "/Upgrade/";
constexpr const char* kIdle = "Idle";
constexpr const char* kShoot = "Shoot";

// One character's frames over a few ticks, each step what its LateUpdate would pass: the sprite
// the animator (or the last swap) left, the id as it stands in the character's record, the
// variant and the state. Every answer must be the path composed from this tick's parts, however
// the parts changed since the last tick.
TEST(FrameSwap, ShowsTheCurrentFrameFromTheFolderOfTheCurrentIdVariantAndState) {
    struct Step {
        const char* animatorFrame;  // nullptr: the animator did not change the frame this tick
        const char* id;
        const char* variant;
        const char* state;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {"Textures/Test/Any/Idle/Idle_0", "01", kNormal, kIdle, "Textures/Test/Swap_01/Normal/Idle/Idle_0"},
        {nullptr, "01", kNormal, kIdle, "Textures/Test/Swap_01/Normal/Idle/Idle_0"},
        {"Textures/Test/Any/Idle/Idle_1", "01", kNormal, kIdle, "Textures/Test/Swap_01/Normal/Idle/Idle_1"},
        // The id changes in place (the same string object, another text): a new folder.
        {nullptr, "02", kNormal, kIdle, "Textures/Test/Swap_02/Normal/Idle/Idle_1"},
        {nullptr, "02", kUpgrade, kIdle, "Textures/Test/Swap_02/Upgrade/Idle/Idle_1"},
        {nullptr, "02", kUpgrade, kShoot, "Textures/Test/Swap_02/Upgrade/Shoot/Idle_1"},
        {"Textures/Test/Any/Shoot/Shoot_0", "02", kUpgrade, kShoot, "Textures/Test/Swap_02/Upgrade/Shoot/Shoot_0"},
        // Back to a folder and a frame seen before.
        {"Textures/Test/Any/Idle/Idle_1", "01", kNormal, kIdle, "Textures/Test/Swap_01/Normal/Idle/Idle_1"},
        {nullptr, "1", kNormal, kIdle, "Textures/Test/Swap_1/Normal/Idle/Idle_1"},
    };
    FrameSwap swap;
    std::string id;
    SpriteId shown;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.animatorFrame) shown = s.animatorFrame;
        id = s.id;
        shown = swap.Resolve(shown, kPrefix, id, s.variant, s.state);
        EXPECT_EQ(shown.path(), s.expected) << "step " << i;
    }
}

// Two characters of different kinds showing the same animator frame share nothing but the
// process-wide memory of composed paths: each gets its own folder's sprite, and the same sprite
// id as a path interned directly.
TEST(FrameSwap, CharactersOfOtherKindsGetTheirOwnSpriteForTheSameFrame) {
    FrameSwap a, b;
    const std::string idA = "05", idB = "06";
    const SpriteId frame = "Textures/Test/Any/Walk/Walk_2";
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(a.Resolve(frame, kPrefix, idA, kNormal, "Walk"),
                  SpriteId("Textures/Test/Swap_05/Normal/Walk/Walk_2"));
        EXPECT_EQ(b.Resolve(frame, kPrefix, idB, kNormal, "Walk"),
                  SpriteId("Textures/Test/Swap_06/Normal/Walk/Walk_2"));
    }
}

}  // namespace
