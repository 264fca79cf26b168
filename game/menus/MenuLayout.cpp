/*
 * Wraps adding and filling in one UI component, so that scene and template builders can compose a
 * screen from single calls. The Add functions put a widget on an existing object, LabelAt and
 * CounterPill create the child object first, and Stretch and Pin tie an object to its parent's
 * rectangle through anchors.
 */
#include "game/menus/MenuLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "game/shell/Nodes.h"

namespace game::menus {

namespace ui = engine::ui;

ui::Panel* AddPanel(engine::GameObject* go, int depth) {
    auto* p = go->AddComponent<ui::Panel>();
    p->depth = depth;
    return p;
}

ui::Sprite* AddSprite(engine::GameObject* go, const std::string& path, float w, float h, int depth) {
    auto* s = go->AddComponent<ui::Sprite>();
    s->SetSprite(path);
    s->SetDimensions(w, h);
    s->depth = depth;
    return s;
}

ui::Texture* AddTexture(engine::GameObject* go, const std::string& path, float w, float h, int depth) {
    auto* t = go->AddComponent<ui::Texture>();
    t->SetMainTexture(path);
    t->SetDimensions(w, h);
    t->depth = depth;
    return t;
}

ui::Label* AddLabel(engine::GameObject* go, const std::string& text, float size, engine::Color color, int depth,
                    bool outlined, bool bold) {
    auto* l = go->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->color = color;
    l->depth = depth;
    // Effect and font style are written only when asked for; otherwise the label keeps its
    // component defaults.
    if (outlined) {
        l->effect = engine::TextEffect::Outline;
        l->effectColor = kOutline;
        l->effectDistance = {2, 2};
    }
    if (bold) l->fontStyle = engine::FontStyle::Bold;
    return l;
}

ui::Label* LabelAt(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                   float size, engine::Color color, int depth, bool outlined, bool bold) {
    return AddLabel(Node(name, parent, ui::kUILayer, at), text, size, color, depth, outlined, bold);
}

engine::GameObject* CounterPill(engine::GameObject* parent, const std::string& name, engine::Vec2 at, float width,
                                const std::string& icon) {
    engine::GameObject* pill = Node(name, parent, ui::kUILayer, at);
    AddSprite(pill, art::kPill, width, 52, 1);
    // For a width of 170 the icon's centre is at -71, so its 58 pixels run from -100 to -42 and
    // stick out 15 past the pill's left end at -85. Depth 3 leaves 2 free between pill and icon.
    AddSprite(Node("Icon", pill, ui::kUILayer, {-width / 2 + 14, 0}), icon, 58, 58, 3);
    return pill;
}

void MakeButton(engine::GameObject* go, float w, float h, std::function<void()> onClick) {
    // The box is centred on the object and independent of any sprite, so callers must pass the
    // size they draw.
    go->AddComponent<ui::Collider>()->SetBox({0, 0}, {w, h});
    go->AddComponent<ui::Button>()->AddOnClick(std::move(onClick));
}

ui::RectTransform* Stretch(engine::GameObject* go, float bleed) {
    auto* rt = go->AddComponent<ui::RectTransform>();
    // With the anchors in opposite corners the rectangle follows the parent's size, and the
    // offsets only add the bleed.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->offsetMin = {-bleed, -bleed};
    rt->offsetMax = {bleed, bleed};
    return rt;
}

ui::RectTransform* Pin(engine::GameObject* go, engine::Vec2 anchor, engine::Vec2 offset) {
    auto* rt = go->AddComponent<ui::RectTransform>();
    // Equal anchors and a zero size reduce the rectangle to a point, so a resized parent moves the
    // object without stretching it.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition(offset);
    return rt;
}

}  // namespace game::menus
