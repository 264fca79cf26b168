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

// A std::runtime_error counts as the parser refusing the script. An exception of another type is
// not caught here and ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& step : app::ParseScript(text)) fuzz::Check(step.frame >= 1, "steps start on frame 1 or later");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
