// The headless runner's script is bounded: frame numbers, a drag's length and the steps a whole
// script makes. Past a bound it is refused at once, naming the line, and the run ends with
// status 2, before any step is built for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/Runner.h"
#include "engine/Log.h"
#include "engine/testing/Harness.h"

namespace {

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

}  // namespace

TEST(ScriptBounds, LinesPastABoundAreRefusedNamingTheLineAndTheBound) {
    struct Bad {
        std::string text;
        std::string message;
    };
    const Bad bad[] = {
        {"1 drag 0 0 100 100 400000000", "line 1: a drag lasts at most 3600 frames"},
        {"1 drag 0 0 100 100 3601", "line 1: a drag lasts at most 3600 frames"},
        {"9223372036854775000 drag 0 0 1 1 1000", "line 1: frame 9223372036854775000 is past the last one"},
        {"1000000001 tap 1 2", "line 1: frame 1000000001 is past the last one a script may name (1000000000)"},
        {"5 back\n999999999 drag 0 0 1 1 2", "line 2: the drag ends on frame 1000000001, past the last one"},
        // 56 drags of 3601 steps each are 201656 steps.
        {Repeat("1 drag 0 0 1 1 3600\n", 56), "line 56: the script makes more than 200000 steps"},
        {Repeat("1 drag 0 0 1 1 3600\n", 55) + Repeat("2 back\n", 1946),
         "line 2001: the script makes more than 200000 steps"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.message);
        try {
            app::ParseScript(b.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptBounds, StepsUpToEachBoundAreKept) {
    struct Good {
        std::string text;
        size_t steps;
        std::int64_t lastFrame;
    };
    const Good good[] = {
        {"1000000000 tap 1 2", 1, 1000000000},
        {"999996400 drag 0 0 1 1 3600", 3601, 1000000000},
        {Repeat("1 drag 0 0 1 1 3600\n", 55) + Repeat("2 back\n", 1945), 200000, 3601},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.text.substr(0, 40));
        const auto steps = app::ParseScript(g.text);
        ASSERT_EQ(steps.size(), g.steps);
        std::int64_t last = 0;
        for (const auto& s : steps) last = std::max(last, s.frame);
        EXPECT_EQ(last, g.lastFrame);
    }
}

// The run itself: one line on the standard error naming the script's line, and status 2.
TEST(ScriptBounds, AHeadlessRunWithAnOverlongDragEndsWithStatusTwo) {
    engine::testing::TempFolder data;
    std::ofstream(data.path() / "s.txt") << "10 tap 640 360\n20 drag 0 0 100 100 400000000\n";
    app::RunOptions o;
    o.headless = true;
    o.frames = 30;
    o.dataFolder = data.path();
    o.scriptFile = (data.path() / "s.txt").string();
    testing::internal::CaptureStderr();
    const int status = app::Run(o);
    const std::string err = testing::internal::GetCapturedStderr();
    engine::Log::SetEnabled(true);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "ferrowick: script line 2: a drag lasts at most 3600 frames\n");
}
