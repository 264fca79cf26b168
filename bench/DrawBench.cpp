// Drawing cost: a frame of 500 sprites from 20 images and 100 labels into a window-sized target,
// on the offscreen SDL backend (software rasteriser) and on the null backend (the engine's own
// collecting and sorting alone). Counters: images and texts uploaded per frame (zero in the
// steady state), pictures made per frame. The offscreen target makes a frame's pixels only when
// they are asked for: a frame nobody reads costs its collecting alone, and a headless run of
// 600 frames with one screenshot pays for one picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"

namespace {

const char* kImages[20] = {
    "Button_Back", "Button_Blue", "Button_Close", "Button_Green", "Button_Grey",     "Button_Orange", "Button_Pause",
    "Button_Play", "Button_Plus", "Button_Red",   "Counter",      "Button_Settings", "Icon_Coin",     "Icon_Energy",
    "Icon_Gem",    "Icon_Heart",  "Icon_Lock",    "Icon_Star",    "Icon_Star_Empty", "Panel_Dark",
};

// 500 world sprites (cycling through the 20 images, several sorting orders) and 100 labels of
// four sizes, some outlined, under a UI root.
void BuildScene() {
    engine::Resources::AddSearchFolder(FERROWICK_ASSETS_DIR);
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->background = engine::Color{0.2f, 0.3f, 0.4f, 1};
    cam->cullingMask = ~(1u << engine::ui::kUILayer);
    for (int i = 0; i < 500; ++i) {
        auto* go = engine::GameObject::Create("Sprite");
        go->transform()->SetPosition({-6.0f + (i % 25) * 0.5f, -3.2f + (i / 25) * 0.34f, 0});
        go->transform()->SetLocalScale({0.4f, 0.4f, 1});
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = std::string("Textures/UI/Common/") + kImages[i % 20];
        sr->sortingOrder = i % 7;
    }
    auto* root = engine::GameObject::Create("UI Root");
    engine::GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->depth = 10;
    root->AddComponent<engine::ui::UIRoot>();
    const float sizes[4] = {20, 28, 36, 48};
    for (int i = 0; i < 100; ++i) {
        auto* go = engine::GameObject::Create("Label", root);
        go->transform()->SetLocalPosition({-560.0f + (i % 10) * 124, -320.0f + (i / 10) * 70, 0});
        auto* label = go->AddComponent<engine::ui::Label>();
        label->text = "第 " + std::to_string(i + 1) + " 关 x" + std::to_string(i * 7);
        label->fontSize = sizes[i % 4];
        if (i % 3 == 0) label->effect = engine::TextEffect::Outline;
        if (i % 5 == 0) label->fontStyle = engine::FontStyle::Bold;
    }
}

// Frames of the scene; with `look`, each frame's pixels are asked for (as a test reading pixels
// every frame does).
void Run(benchmark::State& state, engine::testing::TestWorld& t, engine::Backend& backend, bool look) {
    BuildScene();
    for (int i = 0; i < 3; ++i) {  // warm: every image and text once
        t.world().Tick(1.0 / 60.0);
        backend.ReadPixel(0, 0);
    }
    double uploads = 0, draws = 0, pictures = 0;
    for (auto _ : state) {
        t.world().Tick(1.0 / 60.0);
        if (look) backend.ReadPixel(0, 0);
        auto s = backend.frameStats();
        uploads += s.textureLoads + s.textUploads;
        draws += s.draws;
        pictures += s.pictures;
    }
    state.counters["uploads/frame"] = benchmark::Counter(uploads, benchmark::Counter::kAvgIterations);
    state.counters["draws/frame"] = benchmark::Counter(draws, benchmark::Counter::kAvgIterations);
    state.counters["pictures/frame"] = benchmark::Counter(pictures, benchmark::Counter::kAvgIterations);
}

std::unique_ptr<engine::Backend> Offscreen(benchmark::State& state, int width = 1280, int height = 720) {
    std::string error;
    engine::SdlOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    auto backend = engine::CreateSdlBackend(o, error);
    if (!backend) state.SkipWithError(error.c_str());
    return backend;
}

// The scene's frames on the offscreen target, with each frame's pixels asked for when `look`.
void OffscreenFrames(benchmark::State& state, bool look) {
    engine::testing::TestWorld t;
    auto backend = Offscreen(state);
    if (!backend) return;
    engine::Renderer::Attach(t.world(), backend.get());
    Run(state, t, *backend, look);
    engine::Renderer::Detach(t.world());
}

// Every frame's pixels asked for: the software rasteriser's cost of one picture.
void BM_DrawFrameOffscreen(benchmark::State& state) { OffscreenFrames(state, true); }
BENCHMARK(BM_DrawFrameOffscreen)->Unit(benchmark::kMicrosecond);

// The same frames with nobody looking: no picture is made.
void BM_DrawFrameOffscreenUnread(benchmark::State& state) { OffscreenFrames(state, false); }
BENCHMARK(BM_DrawFrameOffscreenUnread)->Unit(benchmark::kMicrosecond);

// A headless run with a screenshot at its end: 600 frames of the scene, then the last frame's
// pixels, at the target size given (1280x720, 3840x2160).
void BM_Headless600FramesOneScreenshot(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    double pictures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<engine::testing::TestWorld>();
        auto backend = Offscreen(state, width, height);
        if (!backend) return;
        engine::Renderer::Attach(t->world(), backend.get());
        BuildScene();
        state.ResumeTiming();
        for (int f = 0; f < 600; ++f) {
            t->world().Tick(1.0 / 60.0);
            pictures += backend->frameStats().pictures;
        }
        benchmark::DoNotOptimize(backend->ReadPixel(width / 2, height / 2));
        pictures += backend->frameStats().pictures;
        state.PauseTiming();
        engine::Renderer::Detach(t->world());
        backend.reset();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["pictures/run"] = benchmark::Counter(pictures, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Headless600FramesOneScreenshot)->Args({1280, 720})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The engine's side only: the same scene collected and sorted, handed to a backend that draws
// nothing.
void BM_DrawFrameCollectOnly(benchmark::State& state) {
    engine::testing::TestWorld t;
    engine::NullBackend backend;
    engine::Renderer::Attach(t.world(), &backend);
    Run(state, t, backend, false);
    engine::Renderer::Detach(t.world());
}
BENCHMARK(BM_DrawFrameCollectOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
