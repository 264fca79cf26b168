#pragma once
// A recycling list as a screen builds one: a view under a canvas with a scroll rect over its
// content, and the list drawing its cells from a registered template.
#include <string>

#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/DynamicScrollView.h"

namespace scrolllist {

struct ScrollList {
    framework::DynamicScrollView* list = nullptr;
    engine::ui::RectTransform* content = nullptr;
};

// A list in a view of `view`, scrolling down (`vertical`) or sideways, its cells of `cell` made
// from the template registered as `cellTemplate`, `spacing` between them both ways. Its view is
// left inactive so that the caller can set the list up before activating it
// (list->gameObject()->SetActive(true)).
inline ScrollList MakeScrollList(const std::string& cellTemplate, engine::Vec2 view, engine::Vec2 cell, float spacing,
                                 bool vertical) {
    namespace ui = engine::ui;
    engine::Resources::RegisterTemplate(cellTemplate, [cell] {
        auto* go = engine::GameObject::Create("Cell", nullptr, false);
        go->AddComponent<ui::RectTransform>()->SetSizeDelta(cell);
        go->AddComponent<framework::DynamicScrollViewCell>();
        go->SetActive(true);
        return go;
    });
    auto* root = engine::GameObject::Create("Root");
    root->AddComponent<ui::Canvas>();
    auto* viewport = engine::GameObject::Create("List", root, false);
    viewport->AddComponent<ui::RectTransform>()->SetSizeDelta(view);
    ScrollList made;
    made.content = engine::GameObject::Create("Content", viewport)->AddComponent<ui::RectTransform>();
    auto* sr = viewport->AddComponent<ui::ScrollRect>();
    sr->vertical = vertical;
    sr->horizontal = !vertical;
    sr->content = engine::Ref<ui::RectTransform>::From(made.content);
    made.list = viewport->AddComponent<framework::DynamicScrollView>();
    made.list->cellTemplate = cellTemplate;
    made.list->xSpacing = made.list->ySpacing = spacing;
    return made;
}

}  // namespace scrolllist
