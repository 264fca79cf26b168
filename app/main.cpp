/*
 * Reads the command line into RunOptions, refuses combinations that make no sense and returns the
 * status of app::Run as that of the process. CLI11 writes most options straight into their fields;
 * seed, level and size need a further step after parsing.
 */
#include <CLI/CLI.hpp>

#include "app/Runner.h"
#include "engine/MessageBox.h"

int main(int argc, char** argv) {
    CLI::App cli{"Ferrowick: a lane-defence game"};
    app::RunOptions o;
    cli.add_flag("--headless", o.headless, "run without a window on the virtual clock (1/60 s a frame)");
    cli.add_option("--frames", o.frames, "headless: number of frames to run (0: until the game quits)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--script", o.scriptFile,
                   "headless: input script, lines '<frame> down|up|tap|move X Y', '<frame> back', '<frame> drag X1 Y1 "
                   "X2 Y2 FRAMES', '<frame> screenshot FILE', '<frame> quit' (screen pixels, origin bottom-left)")
        ->check(CLI::ExistingFile);
    auto* seed = cli.add_option("--seed", o.seed, "seed of the random streams");
    cli.add_option("--screenshot", o.screenshot, "headless: write a PNG of the last frame");
    cli.add_option("--data", o.dataFolder, "data folder (default: the XDG data folder)");
    cli.add_option("--assets", o.assetsFolder, "resource folder (default: the game's own assets)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--platform", o.platform, "Android, iOS or Editor (default: the Platform setting)");
    std::string size;
    cli.add_option("--size", size, "window size, and the offscreen size of screenshots, WxH (default 1280x720)");
    cli.add_option("--scene", o.scene, "scene loaded once the start-up has handed over (e.g. Play)");
    int level = 0;
    auto* levelOption = cli.add_option("--level", level, "the level a battle started with --scene plays (from 1)");
    // On a parse error, and for --help, this macro returns from main.
    CLI11_PARSE(cli, argc, argv);
    // Counting occurrences tells "--seed 0" from no seed at all. Likewise "--level 0" below
    // reaches Run as a given level, which refuses it.
    o.seeded = seed->count() > 0;
    if (levelOption->count() > 0) o.level = level;
    if (!size.empty()) {
        try {
            app::ParseSize(size, o.width, o.height);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ferrowick: %s\n", e.what());
            return 2;
        }
    }
    // "--frames 0" passes in a window run, as it equals the default.
    if (!o.headless && (o.frames > 0 || !o.scriptFile.empty() || !o.screenshot.empty())) {
        std::fprintf(stderr, "ferrowick: --frames, --script and --screenshot need --headless\n");
        return 2;
    }
    // Run calls this for window runs only; it has already printed the line, so a failed box loses
    // nothing.
    o.showRefusal = [](const std::string& line) {
        std::string error;
        if (!engine::ShowMessageBox("Ferrowick", line, error))
            std::fprintf(stderr, "ferrowick: cannot show a message box (%s)\n", error.c_str());
    };
    return app::Run(o);
}
