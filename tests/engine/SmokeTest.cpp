/*
 * Steps a new world three frames; creating it must count none.
 */
#include <gtest/gtest.h>
#include "engine/testing/Harness.h"
TEST(Smoke, Runs) {
    engine::testing::TestWorld t;
    t.Step(3);
    EXPECT_EQ(t.world().frameCount(), 3);
}
