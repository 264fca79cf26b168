// The interned parts of a frame folder's path: texts, not the storage they came from, decide
// both the id and the folder a FrameSwap composes.
#include <gtest/gtest.h>

#include <string>

#include "engine/Render.h"
#include "game/battle/BattleHelpers.h"

namespace {

using engine::SpriteId;
using game::battle::FramePart;
using game::battle::FrameSwap;

TEST(FramePart, EqualTextsShareOneIdAndTheTextOutlivesItsSource) {
    std::string buffer = "/FramePartTest/";
    const FramePart fromBuffer(buffer);
    buffer = "/Overwritten/";  // the part keeps its own copy
    const FramePart fromLiteral = "/FramePartTest/";
    EXPECT_EQ(fromBuffer, fromLiteral);
    EXPECT_EQ(fromBuffer.text(), "/FramePartTest/");
    const FramePart other(buffer);
    EXPECT_NE(other.id(), fromBuffer.id());
    EXPECT_EQ(other.text(), "/Overwritten/");
}

TEST(FramePart, TheEmptyTextIsTheDefaultPart) {
    EXPECT_TRUE(FramePart().empty());
    EXPECT_EQ(FramePart(""), FramePart());
    EXPECT_EQ(FramePart().text(), "");
    EXPECT_FALSE(FramePart("Idle").empty());
}

// Parts made apart from each other with the same text name one folder; a part whose text differs
// names another, even when it was read from the same buffer.
TEST(FramePart, FrameSwapTellsFoldersApartByTextNotByStorage) {
    FrameSwap swap;
    const std::string id = "07";
    const SpriteId frame = "Textures/Test/Any/Idle/Idle_3";
    std::string state = "Idle";
    const SpriteId first =
        swap.Resolve(frame, "Textures/Test/Part_", id, FramePart(std::string("/N/")), FramePart(state));
    EXPECT_EQ(first.path(), "Textures/Test/Part_07/N/Idle/Idle_3");
    EXPECT_EQ(swap.Resolve(first, FramePart(std::string("Textures/Test/Part_")), id, "/N/", "Idle"), first);
    state = "Walk";
    EXPECT_EQ(swap.Resolve(first, "Textures/Test/Part_", id, "/N/", FramePart(state)).path(),
              "Textures/Test/Part_07/N/Walk/Idle_3");
}

}  // namespace
