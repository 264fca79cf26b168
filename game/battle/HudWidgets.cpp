/*
 * Adds one widget to an existing node, sets its content, size and depth, and returns it so that
 * the caller can adjust it further; the node keeps the widget.
 */
#include "game/battle/HudWidgets.h"

namespace game::battle {

namespace ui = engine::ui;

ui::Texture* UiImage(engine::GameObject* go, const std::string& path, float w, float h, int depth) {
    auto* t = go->AddComponent<ui::Texture>();
    t->SetMainTexture(path);
    t->SetDimensions(w, h);
    t->depth = depth;
    return t;
}

ui::Sprite* UiSprite(engine::GameObject* go, const std::string& path, float w, float h, int depth) {
    auto* s = go->AddComponent<ui::Sprite>();
    s->SetSprite(path);
    s->SetDimensions(w, h);
    s->depth = depth;
    return s;
}

// Bold style and outline are set here whatever the caller passes, so plain text needs `effect`
// reset on the returned label.
ui::Label* UiText(engine::GameObject* go, const std::string& text, float size, int depth, ui::TextAlign align,
                  engine::Color colour) {
    auto* l = go->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->depth = depth;
    l->alignment = align;
    l->color = colour;
    l->fontStyle = engine::FontStyle::Bold;
    l->effect = engine::TextEffect::Outline;
    l->effectColor = {0.23f, 0.14f, 0.27f, 1};
    l->effectDistance = {3, 3};
    return l;
}

}  // namespace game::battle
