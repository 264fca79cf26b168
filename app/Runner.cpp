/*
 * Carries out one run of the game from a set of options. Run configures the engine, registers
 * scenes and templates, checks the options against them, then passes the world to a headless or a
 * window loop. Both loops build the first scene, tick the world frame by frame and ask AfterFrame
 * whether to go on; the HandOver it polls waits for the start-up, then applies the level and loads
 * the scene. The headless loop takes its input from a parsed script and a fixed time step, the
 * window loop from backend events and a steady clock.
 */
#include "app/Runner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/AdSdk.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/Scenes.h"
#include "game/battle/PlayScene.h"
#include "game/shell/SaveRecords.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace app {

// Steps come back in the order of the script's lines, not of their frames; RunHeadless sorts them
// before use.
std::vector<ScriptStep> ParseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Throws, so the checks below need no return after calling it.
        auto fail = [&](const std::string& what) {
            throw std::runtime_error("script line " + std::to_string(lineNo) + ": " + what);
        };
        // A '#' cuts the line wherever it stands, so neither a file name nor a dialog argument can
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        ScriptStep s;
        // The read fails both on a blank line and on a word that is no number. Clearing the state
        // and trying for a word tells them apart: a blank or comment-only line is skipped, the
        // other is an error.
        if (!(ls >> s.frame)) {
            std::string rest;
            if (ls.clear(), ls >> rest) fail("expected a frame number");
            continue;
        }
        if (!(ls >> s.command)) fail("missing command");
        if (s.frame < 1) fail("frames count from 1");
        auto pastTheLast = [] {
            return "past the last one a script may name (" + std::to_string(kMaxScriptFrame) + ")";
        };
        if (s.frame > kMaxScriptFrame) fail("frame " + std::to_string(s.frame) + " is " + pastTheLast());
        // To be called before steps are added: it keeps steps.size() within kMaxScriptSteps, so
        // the unsigned subtraction cannot wrap. With 199,990 steps held, a drag of 9 frames (10
        // steps) still fits and one of 10 frames (11 steps) is refused.
        auto room = [&](std::int64_t more) {
            if (more > static_cast<std::int64_t>(kMaxScriptSteps - steps.size()))
                fail("the script makes more than " + std::to_string(kMaxScriptSteps) + " steps");
        };
        if (s.command == "down" || s.command == "up" || s.command == "tap" || s.command == "move") {
            if (!(ls >> s.x >> s.y)) fail("expected x y");
        } else if (s.command == "drag") {
            float x1, y1, x2, y2;
            std::int64_t frames = 0;
            if (!(ls >> x1 >> y1 >> x2 >> y2 >> frames)) fail("expected x1 y1 x2 y2 frames");
            if (frames < 1) fail("a drag lasts at least 1 frame");
            if (frames > kMaxDragFrames) fail("a drag lasts at most " + std::to_string(kMaxDragFrames) + " frames");
            // Both terms are already bounded here, so the sum cannot overflow.
            if (s.frame + frames > kMaxScriptFrame)
                fail("the drag ends on frame " + std::to_string(s.frame + frames) + ", " + pastTheLast());
            room(frames + 1);
            // Press, a straight line of moves one a frame, release at the end point.
            steps.push_back({s.frame, "down", x1, y1, {}, {}});
            // "10 drag 0 0 100 0 4" gives down at x 0 on frame 10, moves to 25, 50 and 75 on
            // frames 11 to 13, and up at 100 on frame 14. A drag of 1 frame has no moves.
            for (std::int64_t k = 1; k < frames; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(frames);
                steps.push_back({s.frame + k, "move", x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, {}, {}});
            }
            steps.push_back({s.frame + frames, "up", x2, y2, {}, {}});
            // The drag itself is not stored, only its parts, so RunHeadless has no case for it.
            continue;
        } else if (s.command == "screenshot") {
            if (!(ls >> s.path)) fail("expected a file");
        } else if (s.command == "dialog") {
            if (!(ls >> s.path)) fail("expected a dialog name");
            for (std::string a; ls >> a;) s.args.push_back(a);
        } else if (s.command != "back" && s.command != "quit") {
            fail("unknown command '" + s.command + "'");
        }
        room(1);
        steps.push_back(s);
    }
    return steps;
}

void ParseSize(const std::string& text, int& width, int& height) {
    auto x = text.find_first_of("xX");
    auto bad = [&] { return std::runtime_error("size '" + text + "': expected WxH, e.g. 1680x720, each 16..16384"); };
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) throw bad();
    auto number = [&](const std::string& part) {
        // Digits alone rule out signs, spaces and a second separator ("1680x720x2" leaves "720x2"
        // as the height), and at most five of them keep std::stoi within range.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) throw bad();
        int v = std::stoi(part);
        if (v < 16 || v > 16384) throw bad();
        return v;
    };
    width = number(text.substr(0, x));
    height = number(text.substr(x + 1));
}

namespace {

// The first failure of the start-up (a missing or damaged table, configuration or catalogue)
// ends the run: one line naming the file, and a non-zero exit status.
bool StartupFailed() {
    const auto& failure = engine::Application::startupFailure();
    if (!failure) return false;
    std::fprintf(stderr, "ferrowick: start-up failed: %s\n", failure->c_str());
    return true;
}

// The runner's own dialog for scripts: "<frame> dialog RunnerNote TEXT" shows TEXT in a plain
// dialog with a close button, whatever dialogs the game itself registers.
class RunnerNoteDialog : public game::DialogController {
public:
    // ParseScript has split the text at white space; the words are joined again with single
    // spaces, so wider gaps are not kept. The label is found by the child name "Text" that
    // RegisterRunnerTemplates gives it.
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) override {
        game::DialogController::OnOpen(args, onClose);
        std::string text;
        for (auto& a : args) text += (text.empty() ? "" : " ") + a;
        if (auto* label = game::Master::GetChildByName(gameObject(), "Text"))
            label->GetComponent<engine::ui::Label>()->text = text;
    }
};

void RegisterRunnerTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/RunnerNote", [] {
        auto* go = game::MakeDialogShell("RunnerNote", 640, 360, 50, {true, false});
        game::SetDialogTitle(go, "提示");
        auto* text = engine::GameObject::Create("Text", go);
        text->transform()->SetLocalPosition({0, 10, 0});
        auto* label = text->AddComponent<engine::ui::Label>();
        label->fontSize = 40;
        label->color = {0.35f, 0.2f, 0.1f, 1};
        label->depth = 2;
        auto* close = game::MakeButton(go, "CloseButton", "关闭", game::ButtonColor::Green, {220, 92}, {0, -100, 0});
        auto* dialog = go->AddComponent<RunnerNoteDialog>();
        // The click handler is kept by the button, so it holds a Ref, which it can test before
        // closing, rather than the bare pointer.
        auto ref = engine::Ref<RunnerNoteDialog>::From(dialog);
        close->GetComponent<engine::ui::Button>()->onClick.push_back([ref] {
            if (ref) ref->Close();
        });
        return go;
    });
}

void SetUpEngine(const RunOptions& o) {
    engine::ApplicationOptions ao;
    ao.assetsFolder = o.assetsFolder.empty() ? std::string(FERROWICK_ASSETS_DIR) : o.assetsFolder;
    ao.dataFolder = o.dataFolder;
    ao.platform = o.platform;
    ao.openUrls = !o.headless;
    engine::Application::Configure(ao);
    game::RegisterSaveRecordTypes();
    engine::Resources::AddSearchFolder(FERROWICK_BUILT_ASSETS_DIR);
    // The separate flag lets 0 be a seed like any other. Without a given seed, the random streams
    // differ from run to run.
    std::uint64_t seed = o.seeded ? o.seed : std::random_device{}();
    engine::Random::Seed(seed);
}

// Once the start-up has handed over: the level asked for goes to the level catalogue, then the
// scene asked for loads. Returns false with the reason when the level does not exist.
class HandOver {
public:
    explicit HandOver(const RunOptions& o) : o_(o) {}
    bool done() const { return done_; }
    // Call after every frame; false when the run must stop (the reason is printed).
    bool Poll() {
        // True means "go on", both while the start-up is still busy and after the hand-over, so
        // the part below runs at most once. done_ is set before the level is checked: a refused
        // level counts as handed over too.
        if (done_ || !game::StartUpDone()) return true;
        done_ = true;
        // The level the run recorded in its world (Run: game::SetRequestedLevel).
        if (const std::optional<int> level = game::RequestedLevel()) {
            if (game::Master::IsLive(game::Master::LevelData)) {
                game::LevelDataController* data = game::Master::LevelData.get();
                // Only the upper bound is checked here, as it needs the loaded level data; Run has
                // already refused levels below 1. With a totalLevel of 45, level 46 ends the run.
                if (*level > data->totalLevel) {
                    std::fprintf(stderr, "ferrowick: --level %d: the game has levels 1 to %d\n", *level,
                                 data->totalLevel);
                    return false;
                }
                // Set before the scene loads below, so that a battle scene starts with this level
                // in place.
                data->currentLevel = *level;
            }
        }
        if (!o_.scene.empty()) engine::SceneManager::LoadScene(o_.scene);
        return true;
    }

private:
    // A reference: the options must outlive the hand-over, as those passed to Run do.
    const RunOptions& o_;
    bool done_ = false;
};

// What ends a run after a frame: a failed start-up, or a hand-over that cannot be made. The
// exit status, or 0 to go on.
int AfterFrame(HandOver& handOver) {
    // Asked first, so a failed start-up is reported with its own status and no scene is loaded on
    // top of it.
    if (StartupFailed()) return kStartupFailedStatus;
    if (!handOver.Poll()) return 2;
    return 0;
}

// A failed dialog or screenshot sets the status to 1 and the run goes on; a non-zero status from
// AfterFrame replaces it and ends the run. Script errors thrown by ParseScript leave through Run,
// which returns 2.
int RunHeadless(const RunOptions& o, engine::World& world) {
    std::vector<ScriptStep> script;
    if (!o.scriptFile.empty()) {
        std::ifstream in(o.scriptFile);
        if (!in) {
            std::fprintf(stderr, "ferrowick: cannot read script %s\n", o.scriptFile.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        script = ParseScript(ss.str());
    }
    // An SDL backend is made only if the options or a script step ask for a picture; other
    // headless runs use the NullBackend.
    bool wantsPictures = !o.screenshot.empty();
    for (auto& s : script)
        if (s.command == "screenshot") wantsPictures = true;

    std::unique_ptr<engine::Backend> backend;
    if (wantsPictures) {
        std::string error;
        engine::SdlOptions so;
        so.offscreen = true;
        so.width = o.width;
        so.height = o.height;
        backend = engine::CreateSdlBackend(so, error);
        if (!backend) {
            std::fprintf(stderr, "ferrowick: cannot draw offscreen: %s\n", error.c_str());
            return 2;
        }
    } else {
        backend = std::make_unique<engine::NullBackend>(o.width, o.height);
    }
    engine::Renderer::Attach(world, backend.get());

    engine::ScriptedInput input;
    std::vector<std::string> shots;
    world.SetInputSource([&] { return input.Take(); });
    game::BuildFirstScene(world);
    HandOver handOver(o);
    // Steps in frame order (a drag's steps follow later lines'); same-frame steps keep their order.
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    // Index of the first step not yet carried out. The steps are sorted, count from frame 1 and f
    // grows by one, so comparing for equality below passes over none of them.
    size_t next = 0;
    int status = 0;
    for (std::int64_t f = 1; o.frames == 0 || f <= o.frames; ++f) {
        size_t first = next;
        for (; next < script.size() && script[next].frame == f; ++next) {
            const ScriptStep& s = script[next];
            engine::Vec2 p{s.x, s.y};
            if (s.command == "down") input.PointerDown(p);
            else if (s.command == "up") input.PointerUp(p);
            else if (s.command == "tap") input.Tap(p);
            else if (s.command == "move") input.Move(p);
            else if (s.command == "back") input.Back();
            else if (s.command == "quit") engine::Application::Quit();
            else if (s.command == "dialog") {
                // Caught here rather than in Run, so a dialog that cannot open fails its step
                // without ending the run.
                try {
                    if (auto* ui = game::Master::UI.get()) ui->ShowDialog(s.path, 0.4f, s.args);
                    else throw std::runtime_error("the scene has no dialog stack");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "ferrowick: frame %lld: dialog %s: %s\n", static_cast<long long>(f),
                                 s.path.c_str(), e.what());
                    status = 1;
                }
            }
        }
        // The fixed step ties game time to the frame count, not to the machine's speed: 600 frames
        // are 10 s of game time.
        world.Tick(1.0 / 60.0);
        // Screenshot steps wait until after the tick, so the picture shows the frame they name
        // with its other steps applied.
        for (size_t i = first; i < next; ++i)
            if (script[i].command == "screenshot") shots.push_back(script[i].path);
        for (auto& path : shots) {
            if (!backend->SaveScreenshot(path)) {
                std::fprintf(stderr, "ferrowick: screenshot %s failed\n", path.c_str());
                status = 1;
            }
        }
        shots.clear();
        if (int stop = AfterFrame(handOver)) {
            status = stop;
            break;
        }
        // Asked at the end of the frame, so the frame of a quit step is still ticked and its
        // screenshots are written.
        if (engine::Application::quitRequested()) break;
    }
    // Without this, a run that ended before its scene was loaded would report success. An earlier
    // failure keeps its status.
    if (status == 0 && !o.scene.empty() && !handOver.done()) {
        std::fprintf(stderr, "ferrowick: the start-up did not finish within %lld frames; scene %s was not loaded\n",
                     static_cast<long long>(o.frames), o.scene.c_str());
        status = 1;
    }
    if (!o.screenshot.empty() && !backend->SaveScreenshot(o.screenshot)) {
        std::fprintf(stderr, "ferrowick: screenshot %s failed\n", o.screenshot.c_str());
        status = 1;
    }
    // The order matters: the quit message must reach the objects before Clear removes them, and
    // the renderer is detached while the backend it was given still exists.
    world.SendApplicationQuit();
    engine::Renderer::Detach(world);
    world.Clear();
    return status;
}

// The window's frame rate while the game sets none and the display's refresh does not pace it.
constexpr int kUnpacedFrameRate = 60;

int RunWindow(const RunOptions& o, engine::World& world) {
    std::string error;
    engine::SdlOptions so;
    so.width = o.width;
    so.height = o.height;
    auto backend = engine::CreateSdlBackend(so, error);
    if (!backend) {
        std::fprintf(stderr, "ferrowick: cannot open a window (%s); no display? run with --headless\n", error.c_str());
        return 2;
    }
    engine::Renderer::Attach(world, backend.get());
    engine::Audio::EnableDevice(true);
    engine::ads::SetWindowAvailable(true);
    // Set from within the input source, so closing the window lets the current frame finish before
    // the loop ends.
    bool closed = false;
    world.SetInputSource([&] {
        auto e = backend->PollEvents();
        if (e.quit) closed = true;
        return e;
    });
    game::BuildFirstScene(world);
    HandOver handOver(o);
    int status = 0;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!closed && !engine::Application::quitRequested()) {
        auto now = clock::now();
        // Measured from one frame's start to the next, so the sleep below is included; the first
        // value is close to zero.
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        world.Tick(dt);
        if (int stop = AfterFrame(handOver)) {
            status = stop;
            break;
        }
        int fps = engine::Application::targetFrameRate();
        // A frame whose picture stood still presented nothing, so no vsync held it back.
        if (fps <= 0 && backend->frameStats().pictures == 0) fps = kUnpacedFrameRate;
        if (fps > 0) {
            // The deadline counts from the frame's start, so the work done uses up part of the
            // wait. At 60 frames a second the period is about 16.7 ms: after 5 ms of work some
            // 11.7 ms are slept, and after 20 ms the deadline has passed and there is no wait.
            auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
    }
    world.SendApplicationQuit();
    engine::Renderer::Detach(world);
    world.Clear();
    engine::Audio::EnableDevice(false);
    engine::ads::SetWindowAvailable(false);
    return status;
}

}  // namespace

// Returns the exit status; standard exceptions from the set-up and the loops are turned into one
// here.
int Run(const RunOptions& o) {
    try {
        SetUpEngine(o);
        engine::World world;
        world.MakeCurrent();
        game::RegisterScenes(world);
        game::RegisterPlayScene(world);
        RegisterRunnerTemplates();
        // Scene names can be checked only after the registrations above.
        if (!o.scene.empty() && !world.HasScene(o.scene)) {
            std::fprintf(stderr, "ferrowick: --scene %s: the game has no scene of that name\n", o.scene.c_str());
            return 2;
        }
        if (o.level && *o.level < 1) {
            std::fprintf(stderr, "ferrowick: --level %d: levels count from 1\n", *o.level);
            return 2;
        }
        // Both requests are recorded before either loop builds the first scene, which may depend
        // on them.
        game::SetRequestedLevel(o.level);
        game::SetDirectSceneRequested(!o.scene.empty());
        return o.headless ? RunHeadless(o, world) : RunWindow(o, world);
    } catch (const engine::DataFolderError& e) {
        // This handler comes before the general one, so a data folder in use gets its own status
        // instead of 2.
        const std::string line = std::string("ferrowick: ") + e.what();
        std::fprintf(stderr, "%s\n", line.c_str());
        // Calling an empty std::function would throw out of this handler, hence the test.
        if (!o.headless && o.showRefusal) o.showRefusal(line);
        return kDataFolderInUseStatus;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrowick: %s\n", e.what());
        return 2;
    }
}

}  // namespace app
