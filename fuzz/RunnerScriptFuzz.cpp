// The headless runner's script parser.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/Runner.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Refusing a script with std::runtime_error is a valid outcome; an exception of another kind
    // escapes and ends the run. A script that parses must keep its step count within
    // kMaxScriptSteps and each frame within 1 to kMaxScriptFrame.
    try {
        const auto steps = app::ParseScript(text);
        fuzz::Check(steps.size() <= app::kMaxScriptSteps, "a script makes a bounded number of steps");
        for (const auto& step : steps) {
            fuzz::Check(step.frame >= 1, "steps start on frame 1 or later");
            fuzz::Check(step.frame <= app::kMaxScriptFrame, "steps end by the last frame a script may name");
        }
    } catch (const std::runtime_error&) {}
    return 0;
}
