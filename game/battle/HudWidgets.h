#pragma once
// Builders of the battle's UI templates (on nodes made with game::Node): an image, an outlined label.
#include <string>

#include "engine/Math.h"
#include "engine/ui/UI.h"

namespace game::battle {

// A texture (`SetMainTexture`) or a sprite (`SetSprite`, nine-slice) of `w` x `h` at `depth`.
engine::ui::Texture* UiImage(engine::GameObject* go, const std::string& path, float w, float h, int depth);
engine::ui::Sprite* UiSprite(engine::GameObject* go, const std::string& path, float w, float h, int depth);
// A bold label in `colour` with the game's dark outline.
engine::ui::Label* UiText(engine::GameObject* go, const std::string& text, float size, int depth,
                          engine::ui::TextAlign align = engine::ui::TextAlign::Center,
                          engine::Color colour = {1, 1, 1, 1});

}  // namespace game::battle
