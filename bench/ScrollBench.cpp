// Scrolling a 10,000-row recycling list: CPU per frame (the whole frame of a world holding the
// list) and the cells alive, while the content moves 37 units a frame.
#include <benchmark/benchmark.h>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/DynamicScrollView.h"

namespace ui = engine::ui;

// Arg 0: the world alone (the list's own work); arg 1: with a null backend attached, so that each
// frame also lays the canvas out and collects its draw items.
static void BM_ScrollTenThousandRows(benchmark::State& state) {
    engine::testing::TestWorld t;
    engine::NullBackend backend(1280, 720);
    if (state.range(0)) engine::Renderer::Attach(t.world(), &backend);
    engine::Resources::RegisterTemplate("Prefabs/Bench/Row", [] {
        auto* go = engine::GameObject::Create("Row", nullptr, false);
        go->AddComponent<ui::RectTransform>()->SetSizeDelta({580, 100});
        go->AddComponent<framework::DynamicScrollViewCell>();
        auto* label = engine::GameObject::Create("Text", go)->AddComponent<ui::Label>();
        label->text = "0";
        go->SetActive(true);
        return go;
    });
    auto* root = engine::GameObject::Create("Root");
    root->AddComponent<ui::Canvas>();
    auto* view = engine::GameObject::Create("List", root, false);
    view->AddComponent<ui::RectTransform>()->SetSizeDelta({600, 800});
    auto* content = engine::GameObject::Create("Content", view)->AddComponent<ui::RectTransform>();
    auto* sr = view->AddComponent<ui::ScrollRect>();
    sr->content = engine::Ref<ui::RectTransform>::From(content);
    auto* list = view->AddComponent<framework::DynamicScrollView>();
    list->cellTemplate = "Prefabs/Bench/Row";
    list->ySpacing = 10;
    list->OnFill = [](int i, engine::GameObject* cell) {
        cell->transform()->GetChild(0)->gameObject()->GetComponent<ui::Label>()->text = std::to_string(i);
    };
    view->SetActive(true);
    list->InitData(10000);
    t.Step();
    float y = 0;
    for (auto _ : state) {
        y += 37;
        if (y > 1099000) y = 0;
        content->SetAnchoredPosition({0, y});
        t.Step();
    }
    state.counters["live_cells"] = list->createdCells();
    state.counters["shown_cells"] = static_cast<double>(list->renderedCells().size());
    engine::Resources::ClearTemplates();
    if (state.range(0)) engine::Renderer::Detach(t.world());
}
BENCHMARK(BM_ScrollTenThousandRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
