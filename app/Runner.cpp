#include "app/Runner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/battle/PlayScene.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace app {

std::vector<ScriptStep> ParseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        ScriptStep s;
        if (!(ls >> s.frame)) {
            std::string rest;
            if (ls.clear(), ls >> rest) throw std::runtime_error("script line " + std::to_string(lineNo) + ": expected a frame number");
            continue;
        }
        if (!(ls >> s.command)) throw std::runtime_error("script line " + std::to_string(lineNo) + ": missing command");
        if (s.command == "down" || s.command == "up" || s.command == "tap" || s.command == "move") {
            if (!(ls >> s.x >> s.y)) throw std::runtime_error("script line " + std::to_string(lineNo) + ": expected x y");
        } else if (s.command == "screenshot") {
            if (!(ls >> s.path)) throw std::runtime_error("script line " + std::to_string(lineNo) + ": expected a file");
        } else if (s.command == "dialog") {
            if (!(ls >> s.path)) throw std::runtime_error("script line " + std::to_string(lineNo) + ": expected a dialog name");
            for (std::string a; ls >> a;) s.args.push_back(a);
        } else if (s.command != "back" && s.command != "quit") {
            throw std::runtime_error("script line " + std::to_string(lineNo) + ": unknown command '" + s.command + "'");
        }
        if (s.frame < 1) throw std::runtime_error("script line " + std::to_string(lineNo) + ": frames count from 1");
        steps.push_back(s);
    }
    return steps;
}

namespace {

// The runner's own dialog for scripts: "<frame> dialog RunnerNote TEXT" shows TEXT in a plain
// dialog with a close button, whatever dialogs the game itself registers.
class RunnerNoteDialog : public game::DialogController {
public:
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override {
        game::DialogController::OnOpen(args, onCloseComplete);
        std::string text;
        for (auto& a : args) text += (text.empty() ? "" : " ") + a;
        if (auto* label = game::Master::GetChildByName(gameObject(), "Text"))
            label->GetComponent<engine::ui::Label>()->text = text;
    }
};

void RegisterRunnerTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/RunnerNote", [] {
        auto* go = game::MakeDialogShell("RunnerNote", 640, 320);
        auto* text = engine::GameObject::Create("Text", go);
        auto* label = text->AddComponent<engine::ui::Label>();
        label->fontSize = 40;
        label->color = {0.2f, 0.2f, 0.2f, 1};
        label->depth = 2;
        auto* close = engine::GameObject::Create("CloseButton", go);
        close->transform()->SetLocalPosition({0, -110, 0});
        auto* bg = close->AddComponent<engine::ui::Sprite>();
        bg->SetDimensions(200, 64);
        bg->color = {0.80f, 0.25f, 0.20f, 1};
        bg->depth = 1;
        close->AddComponent<engine::ui::Collider>()->FitToWidget();
        auto* caption = engine::GameObject::Create("Label", close)->AddComponent<engine::ui::Label>();
        caption->text = "关闭";
        caption->fontSize = 32;
        caption->depth = 2;
        auto* dialog = go->AddComponent<RunnerNoteDialog>();
        auto ref = engine::Ref<RunnerNoteDialog>::From(dialog);
        close->AddComponent<engine::ui::Button>()->onClick.push_back([ref] {
            if (ref) ref->Close();
        });
        return go;
    });
}

void SetUpEngine(const RunOptions& o) {
    engine::ApplicationOptions ao;
    ao.assetsFolder = FERROWICK_ASSETS_DIR;
    ao.dataFolder = o.dataFolder;
    ao.platform = o.platform;
    ao.openUrls = !o.headless;
    engine::Application::Configure(ao);
    engine::Resources::AddSearchFolder(FERROWICK_BUILT_ASSETS_DIR);
    std::uint64_t seed = o.seeded ? o.seed : std::random_device{}();
    engine::Random::Seed(seed);
}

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
    bool wantsPictures = !o.screenshot.empty();
    for (auto& s : script)
        if (s.command == "screenshot") wantsPictures = true;

    std::unique_ptr<engine::Backend> backend;
    if (wantsPictures) {
        std::string error;
        engine::SdlOptions so;
        so.offscreen = true;
        backend = engine::CreateSdlBackend(so, error);
        if (!backend) {
            std::fprintf(stderr, "ferrowick: cannot draw offscreen: %s\n", error.c_str());
            return 2;
        }
    } else {
        backend = std::make_unique<engine::NullBackend>();
    }
    engine::Renderer::Attach(world, backend.get());

    engine::ScriptedInput input;
    std::vector<std::string> shots;
    world.SetInputSource([&] { return input.Take(); });
    game::BuildFirstScene(world);
    int status = 0;
    for (std::int64_t f = 1; o.frames == 0 || f <= o.frames; ++f) {
        for (auto& s : script) {
            if (s.frame != f) continue;
            engine::Vec2 p{s.x, s.y};
            if (s.command == "down") input.PointerDown(p);
            else if (s.command == "up") input.PointerUp(p);
            else if (s.command == "tap") input.Tap(p);
            else if (s.command == "move") input.Move(p);
            else if (s.command == "back") input.Back();
            else if (s.command == "quit") engine::Application::Quit();
            else if (s.command == "dialog") {
                try {
                    if (auto* ui = game::Master::UI.get()) ui->ShowDialog(s.path, 0.4f, s.args);
                    else throw std::runtime_error("the scene has no dialog stack");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "ferrowick: frame %lld: dialog %s: %s\n", static_cast<long long>(f), s.path.c_str(), e.what());
                    status = 1;
                }
            }
        }
        world.Tick(1.0 / 60.0);
        for (auto& s : script)
            if (s.frame == f && s.command == "screenshot") shots.push_back(s.path);
        for (auto& path : shots) {
            if (!backend->SaveScreenshot(path)) {
                std::fprintf(stderr, "ferrowick: screenshot %s failed\n", path.c_str());
                status = 1;
            }
        }
        shots.clear();
        if (engine::Application::quitRequested()) break;
    }
    if (!o.screenshot.empty() && !backend->SaveScreenshot(o.screenshot)) {
        std::fprintf(stderr, "ferrowick: screenshot %s failed\n", o.screenshot.c_str());
        status = 1;
    }
    world.SendApplicationQuit();
    engine::Renderer::Detach(world);
    world.Clear();
    return status;
}

int RunWindow(engine::World& world) {
    std::string error;
    auto backend = engine::CreateSdlBackend({}, error);
    if (!backend) {
        std::fprintf(stderr, "ferrowick: cannot open a window (%s); no display? run with --headless\n", error.c_str());
        return 2;
    }
    engine::Renderer::Attach(world, backend.get());
    engine::Audio::EnableDevice(true);
    bool closed = false;
    world.SetInputSource([&] {
        auto e = backend->PollEvents();
        if (e.quit) closed = true;
        return e;
    });
    game::BuildFirstScene(world);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!closed && !engine::Application::quitRequested()) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        world.Tick(dt);
        int fps = engine::Application::targetFrameRate();
        if (fps > 0) {
            auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
    }
    world.SendApplicationQuit();
    engine::Renderer::Detach(world);
    world.Clear();
    engine::Audio::EnableDevice(false);
    return 0;
}

}  // namespace

int Run(const RunOptions& o) {
    try {
        SetUpEngine(o);
        engine::World world;
        world.MakeCurrent();
        game::RegisterScenes(world);
        game::RegisterPlayScene(world);
        RegisterRunnerTemplates();
        return o.headless ? RunHeadless(o, world) : RunWindow(world);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrowick: %s\n", e.what());
        return 2;
    }
}

}  // namespace app
