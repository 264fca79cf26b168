#include <CLI/CLI.hpp>

#include "app/Runner.h"

int main(int argc, char** argv) {
    CLI::App cli{"Ferrowick: a lane-defence game"};
    app::RunOptions o;
    cli.add_flag("--headless", o.headless, "run without a window on the virtual clock (1/60 s a frame)");
    cli.add_option("--frames", o.frames, "headless: number of frames to run (0: until the game quits)")->check(CLI::NonNegativeNumber);
    cli.add_option("--script", o.scriptFile, "headless: input script, lines '<frame> down|up|tap|move X Y', '<frame> back', '<frame> screenshot FILE', '<frame> quit'")->check(CLI::ExistingFile);
    auto* seed = cli.add_option("--seed", o.seed, "seed of the random streams");
    cli.add_option("--screenshot", o.screenshot, "headless: write a PNG of the last frame");
    cli.add_option("--data", o.dataFolder, "data folder (default: the XDG data folder)");
    cli.add_option("--assets", o.assetsFolder, "resource folder (default: the game's own assets)")->check(CLI::ExistingDirectory);
    cli.add_option("--platform", o.platform, "Android, iOS or Editor (default: the Platform setting)");
    CLI11_PARSE(cli, argc, argv);
    o.seeded = seed->count() > 0;
    if (!o.headless && (o.frames > 0 || !o.scriptFile.empty() || !o.screenshot.empty())) {
        std::fprintf(stderr, "ferrowick: --frames, --script and --screenshot need --headless\n");
        return 2;
    }
    return app::Run(o);
}
