#pragma once
// The runner: sets the engine up, then drives the world either in a window (real clock) or
// headless on the virtual clock (exactly 1/60 s a frame) with scripted pointer input.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace app {

struct ScriptStep {
    std::int64_t frame = 0;
    std::string command;  // down, up, tap, move, back, screenshot, dialog, quit
    float x = 0, y = 0;
    std::string path;               // screenshot file, or dialog name
    std::vector<std::string> args;  // dialog arguments
};

// Parses a script: one step a line, "<frame> <command> [args]"; '#' starts a comment.
// "<frame> dialog NAME [ARG ...]" opens a dialog on the scene's dialog stack.
// "<frame> drag X1 Y1 X2 Y2 FRAMES" presses at (X1, Y1) on that frame, moves in a straight line
// and releases at (X2, Y2) FRAMES frames later; it is returned as its down, move and up steps.
// Coordinates are screen pixels of the real target (origin bottom-left).
// A step's frame, a drag's release included, is at most kMaxScriptFrame; a drag lasts at most
// kMaxDragFrames; a whole script makes at most kMaxScriptSteps steps.
// Throws std::runtime_error naming the line for anything it cannot read.
std::vector<ScriptStep> ParseScript(const std::string& text);

constexpr std::int64_t kMaxScriptFrame = 1'000'000'000;  // about 190 days at 60 frames a second
constexpr std::int64_t kMaxDragFrames = 3600;            // a minute
constexpr std::size_t kMaxScriptSteps = 200'000;         // some 20 MB

struct RunOptions {
    bool headless = false;
    std::int64_t frames = 0;  // headless: frames to run (0: until the game quits)
    std::string scriptFile;
    std::uint64_t seed = 0;
    bool seeded = false;
    std::string screenshot;  // headless: PNG written after the last frame
    std::string dataFolder;
    std::string platform;
    std::string assetsFolder;  // empty: the game's own assets folder
    // Window size, and the size of the offscreen target of screenshots.
    int width = 1280, height = 720;
    // Loaded once the start-up has handed over to the game (empty: stay where the game goes).
    std::string scene;
    // The level a battle started this way plays (see game::RequestedLevel).
    std::optional<int> level;
    // A window run shows here, too, the line that refuses the start when another copy holds the
    // data folder (the terminal may be one nobody sees); empty: the standard error only.
    std::function<void(const std::string& line)> showRefusal;
};

// Exit statuses besides 0 (success), 1 (a scripted step failed) and 2 (bad options or set-up).
constexpr int kStartupFailedStatus = 3;    // a table, configuration or catalogue cannot be read
constexpr int kDataFolderInUseStatus = 4;  // another copy of the game holds the data folder

// Reads "WxH" (e.g. "1680x720"); throws std::runtime_error for anything else or a size outside
// 16..16384 pixels.
void ParseSize(const std::string& text, int& width, int& height);

int Run(const RunOptions& options);

}  // namespace app
