// The start-up state (the hand-over, the direct scene and the requested level) belongs to the
// world the run plays in: a new world starts clean, and each world keeps its own.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/shell/Scenes.h"

namespace {

// SCOPED_TRACE adds `where` to each failure, since this helper runs at several points of a test.
// The three reads also work while no world is current and then give the same answers as a fresh
// world.
void ExpectClean(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_FALSE(game::StartUpDone());
    EXPECT_FALSE(game::DirectSceneRequested());
    EXPECT_EQ(game::RequestedLevel(), std::nullopt);
}

// Writes into whichever world is current, so the intended one must be made current first. With
// none current the first call already throws std::logic_error.
void Ask(int level) {
    game::MarkStartUpDone();
    game::SetDirectSceneRequested(true);
    game::SetRequestedLevel(level);
}

void ExpectAsked(int level, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(game::StartUpDone());
    EXPECT_TRUE(game::DirectSceneRequested());
    EXPECT_EQ(game::RequestedLevel(), std::optional<int>(level));
}

TEST(StartUpState, ANewWorldStartsCleanAndEachWorldKeepsItsOwn) {
    engine::World first;
    first.MakeCurrent();
    ExpectClean("a new world");
    Ask(3);
    ExpectAsked(3, "the first world, asked");
    {
        engine::World second;
        second.MakeCurrent();
        ExpectClean("a second world while the first one lives");
        // Level 7 differs from the first world's 3, so a value shared between the worlds would
        // show up as 7 after switching back.
        Ask(7);
        ExpectAsked(7, "the second world, asked");
        first.MakeCurrent();
        ExpectAsked(3, "the first world again");
        second.MakeCurrent();
    }
    // The second world was current when it went; then the first one is made current again.
    first.MakeCurrent();
    ExpectAsked(3, "the first world after the second one went");
    game::SetRequestedLevel(std::nullopt);
    game::SetDirectSceneRequested(false);
    EXPECT_EQ(game::RequestedLevel(), std::nullopt);
    EXPECT_FALSE(game::DirectSceneRequested());
    EXPECT_TRUE(game::StartUpDone()) << "each request is cleared on its own";
}

TEST(StartUpState, ARunWorldAfterAnotherOneEndedStartsClean) {
    {
        engine::World run;
        run.MakeCurrent();
        Ask(5);
    }
    // Destroying the current world leaves none current: the reads below fall back to the clean
    // answers, while the three writes throw.
    ASSERT_EQ(engine::World::Current(), nullptr);
    ExpectClean("no world running");
    EXPECT_THROW(game::MarkStartUpDone(), std::logic_error) << "a request needs a world to keep it";
    EXPECT_THROW(game::SetDirectSceneRequested(true), std::logic_error);
    EXPECT_THROW(game::SetRequestedLevel(2), std::logic_error);
    engine::World next;
    next.MakeCurrent();
    ExpectClean("the next world");
}

TEST(StartUpState, BuildingTheFirstSceneClearsTheHandOverOnly) {
    engine::testing::TestWorld tw;
    tw.world().MakeCurrent();
    // The empty builder keeps any real start scene from touching the three values, so what changes
    // below is the work of BuildFirstScene alone.
    tw.world().RegisterScene(game::kStartScene, [] {});
    Ask(4);
    game::BuildFirstScene(tw.world());
    EXPECT_FALSE(game::StartUpDone()) << "the start-up runs again";
    EXPECT_TRUE(game::DirectSceneRequested());
    EXPECT_EQ(game::RequestedLevel(), std::optional<int>(4));
}

}  // namespace
