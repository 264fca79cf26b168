// Memory and CPU of a real window: every sprite of the shell (the UI kit, the doors, the logo,
// the effect glint) at its own size, and labels at every font size from 12 to 72 px in both
// faces, outlined and plain, all on screen at once. Run it under a display, e.g.
//   xvfb-run -s "-screen 0 1280x720x24" build/bench/ShellShowcaseBench
// (without one it reports an error and measures nothing). Counters: the process's peak resident
// memory, the images and texts on screen, and uploads per frame once warm.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"

namespace {

namespace ui = engine::ui;
using engine::GameObject;

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Every sprite of the shell, each drawn at its own pixel size (the large ones scaled to fit a
// cell), and every text size; returns how many labels.
int BuildShowcase(GameObject* root, int& sprites) {
    std::vector<std::string> paths;
    for (const char* folder : {"Textures/UI/Common", "Textures/UI/Transition", "Textures/Effects"})
        for (auto& p : engine::Resources::LoadAll(folder, engine::ResourceKind::Sprite)) paths.push_back(p);
    sprites = static_cast<int>(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        auto* go = GameObject::Create("Sprite", root);
        go->transform()->SetLocalPosition({-580.0f + (i % 12) * 105, 300.0f - (i / 12) * 105, 0});
        auto* s = go->AddComponent<ui::Sprite>();
        s->SetSprite(paths[i]);
        s->MakePixelPerfect();
        float big = std::max(s->width, s->height);
        if (big > 100) go->transform()->SetLocalScale({100 / big, 100 / big, 1});
    }
    int labels = 0;
    for (int size = 12; size <= 72; ++size) {
        for (int face = 0; face < 2; ++face) {
            auto* go = GameObject::Create("Label", root);
            go->transform()->SetLocalPosition(
                {-600.0f + ((size - 12) % 8) * 160 + face * 60, -40.0f - ((size - 12) / 8) * 40.0f, 0});
            auto* l = go->AddComponent<ui::Label>();
            l->text = std::to_string(size) + (face ? " 金币" : " 关卡 Lv");
            l->fontSize = static_cast<float>(size);
            l->fontStyle = face ? engine::FontStyle::Bold : engine::FontStyle::Regular;
            if (size % 2 == 0) l->effect = engine::TextEffect::Outline;
            ++labels;
        }
    }
    return labels;
}

void BM_ShellShowcaseWindowFrame(benchmark::State& state) {
    engine::testing::TestWorld t;
    engine::Resources::AddSearchFolder(FERROWICK_ASSETS_DIR);
    std::string error;
    engine::SdlOptions o;
    o.vsync = false;
    auto backend = engine::CreateSdlBackend(o, error);
    if (!backend) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::Renderer::Attach(t.world(), backend.get());
    GameObject* root = GameObject::Create("UI Root");
    auto* cam = GameObject::Create("Camera", root)->AddComponent<engine::Camera>();
    cam->background = engine::Color{0.25f, 0.3f, 0.45f, 1};
    root->AddComponent<ui::UIRoot>();
    int sprites = 0;
    int labels = BuildShowcase(root, sprites);
    for (int i = 0; i < 5; ++i) t.world().Tick(1.0 / 60.0);
    double uploads = 0;
    for (auto _ : state) {
        t.world().Tick(1.0 / 60.0);
        auto s = backend->frameStats();
        uploads += s.textureLoads + s.textUploads;
    }
    if (const char* shot = std::getenv("FERROWICK_SCREENSHOT")) {
        backend->SaveScreenshot(shot);  // asks for the next frame's pixels
        t.world().Tick(1.0 / 60.0);
        backend->SaveScreenshot(shot);
    }
    state.counters["peakRSS_MB"] = PeakRssMb();
    state.counters["sprites"] = sprites;
    state.counters["labels"] = labels;
    state.counters["uploads/frame"] = benchmark::Counter(uploads, benchmark::Counter::kAvgIterations);
    engine::Renderer::Detach(t.world());
}
// One run of a fixed number of frames, so that the peak is that of one window.
BENCHMARK(BM_ShellShowcaseWindowFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
