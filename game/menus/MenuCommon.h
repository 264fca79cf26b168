#pragma once
// Small helpers shared by the menu panels: dialogs that may not exist yet, the enabled and
// disabled look of upgrade and claim buttons, texts, level pips and name parts.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/Master.h"

namespace engine::ui {
class Panel;
class Label;
class Texture;
}  // namespace engine::ui

namespace game {

class UIController;

namespace menus {

// Opens a dialog on `ui`'s stack with the menu's usual options (no continuations, from the top,
// touches blocked, highlight on). A dialog whose template is not registered is not opened: the
// overlays stay untouched and the log says which one is missing. False when nothing opened.
bool ShowDialogIfBuilt(UIController* ui, const std::string& dialogName, float duration,
                       const std::vector<std::string>& arguments = {});

// The look of an upgrade or claim button: alpha 1 with its collider on, or alpha 0.6 with its
// collider off. The collider is the first one at or below the panel's object.
void SetButtonUsable(engine::ui::Panel* buttonPanel, bool usable);

void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text);

// Level pips: the texture widgets of the children of `row`, in order.
std::vector<engine::Ref<engine::ui::Texture>> CollectPips(engine::GameObject* row);
// Every pip shows `off`, then the first `value` pips show `on`.
void SetPips(int value, const std::vector<engine::Ref<engine::ui::Texture>>& pips, const char* on, const char* off);

// The "_"-separated part `index` of `name` ("Skill_02", 1 gives "02"); empty when missing.
std::string NamePart(const std::string& name, size_t index);

// Shows or hides a named descendant, when it exists.
void SetChildActive(engine::GameObject* parent, const std::string& childName, bool active);

}  // namespace menus
}  // namespace game
