#pragma once
// Building blocks of the dialog and cell templates (on nodes made with game::Node): labels in the
// dialogs' ink, outlined captions, pictures, and a button bound to a handler of its dialog.
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Controls.h"

namespace engine::ui {
class Label;
class Image;
}  // namespace engine::ui

namespace game::dialogkit {

// A body label in the dialogs' brown ink, wrapped at `width` when given.
engine::ui::Label* Text(engine::GameObject* parent, const char* name, const std::string& text, float size,
                        engine::Vec3 local, float width = 0);
// A white label with a dark outline, for values on buttons and rows.
engine::ui::Label* Caption(engine::GameObject* parent, const char* name, const std::string& text, float size,
                           engine::Vec3 local);
// A sprite (or, with `texture`, a texture widget) of `size` at depth 1.
engine::ui::Image* Picture(engine::GameObject* parent, const char* name, const std::string& sprite, engine::Vec2 size,
                           engine::Vec3 local, bool texture = false);

// Binds a button's click to a handler of the component D on `owner`.
template <class D, class F>
void Bind(engine::GameObject* button, engine::GameObject* owner, F handler) {
    auto ref = owner->ref();
    button->GetComponent<engine::ui::Button>()->AddOnClick([ref, handler] {
        if (!ref) return;
        if (auto* d = ref->GetComponent<D>()) handler(*d);
    });
}

}  // namespace game::dialogkit
