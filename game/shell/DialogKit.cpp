/*
 * Creates the labels and pictures from which dialogs are put together, each as a new child node
 * with one widget. Depths are fixed so that pieces overlap predictably: pictures at 1, body text
 * at 2, captions at 3.
 */
#include "game/shell/DialogKit.h"

#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "game/shell/Nodes.h"

namespace game::dialogkit {

namespace ui = engine::ui;
using engine::GameObject;

namespace {
constexpr engine::Color kInk{0.227f, 0.141f, 0.275f, 1};
constexpr engine::Color kBodyText{0.35f, 0.2f, 0.1f, 1};
}  // namespace

ui::Label* Text(GameObject* parent, const char* name, const std::string& text, float size, engine::Vec3 local,
                float width) {
    auto* l = Node(name, parent, ui::kUILayer, local)->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->color = kBodyText;
    l->depth = 2;
    // A width of 0 leaves the label's own width and overflow settings untouched.
    if (width > 0) {
        l->width = width;
        l->overflow = ui::Label::Overflow::Wrap;
    }
    return l;
}

ui::Label* Caption(GameObject* parent, const char* name, const std::string& text, float size, engine::Vec3 local) {
    // Starts from a body label without a width, so captions are not set to wrap, then overrides
    // its colour and depth.
    ui::Label* l = Text(parent, name, text, size, local);
    l->color = engine::Color::white();
    l->effect = engine::TextEffect::Outline;
    l->effectColor = kInk;
    l->effectDistance = {3, 3};
    l->depth = 3;
    return l;
}

ui::Image* Picture(GameObject* parent, const char* name, const std::string& sprite, engine::Vec2 size,
                   engine::Vec3 local, bool texture) {
    GameObject* go = Node(name, parent, ui::kUILayer, local);
    ui::Image* img =
        texture ? static_cast<ui::Image*>(go->AddComponent<ui::Texture>()) : go->AddComponent<ui::Sprite>();
    img->SetImage(sprite);
    // The size is set after the image, so the requested dimensions are the last ones written.
    img->SetDimensions(size.x, size.y);
    img->depth = 1;
    return img;
}

}  // namespace game::dialogkit
