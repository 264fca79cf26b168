#pragma once
// Test harness: a world on a virtual clock (exactly 1/60 s a frame), a temporary data folder,
// seeded random streams, captured log lines and scripted pointer input.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine::testing {

struct HarnessOptions {
    std::string platform = "Android";
    std::uint64_t seed = 1;
    bool echoLog = false;  // also print the log to stderr
};

class TestWorld {
public:
    explicit TestWorld(HarnessOptions options = {});
    ~TestWorld();

    World& world() { return world_; }
    const std::filesystem::path& dataFolder() const { return data_; }

    static constexpr double kFrame = 1.0 / 60.0;
    void Step(int frames = 1);
    void StepSeconds(double seconds);  // rounds up to whole frames
    // Steps until `done` holds (checked after each frame); false when maxFrames ran out.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000);

    // Pointer input for the next frame (screen pixels, origin bottom-left).
    void PointerDown(Vec2 position);
    void PointerUp(Vec2 position);
    void Tap(Vec2 position);  // press and release within one frame
    void MovePointer(Vec2 position);
    void PressBack();
    // Keyboard text for the next frame.
    void Type(const std::string& utf8);
    void PressBackspace();
    void PressReturn();

    // Captured log.
    const std::vector<std::string>& logLines() const { return lines_; }
    bool LogContains(const std::string& text) const;
    int LogCount(const std::string& text) const;
    void ClearLog() { lines_.clear(); }

    // Simulates a restart of the app: preferences are read again from disk.
    void ReloadPrefs();

private:
    World world_;
    std::filesystem::path data_;
    std::vector<std::string> lines_;
    int sink_ = 0;
    ScriptedInput input_;
};

// A fresh temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
