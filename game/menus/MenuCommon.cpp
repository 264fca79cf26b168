/*
 * Gives the menu panels small operations on dialogs, widgets and names that turn into a skipped
 * call or an empty result when the object they need is missing. CollectPips and SetPips work as a
 * pair: the first gathers a row's textures in child order, the second paints them by index.
 */
#include "game/menus/MenuCommon.h"

#include "engine/Log.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "game/shell/UIController.h"

namespace game::menus {

bool ShowDialogIfBuilt(UIController* ui, const std::string& dialogName, float duration,
                       const std::vector<std::string>& arguments) {
    if (!ui) {
        engine::Log::Warning("no dialog stack to open " + dialogName + " on");
        return false;
    }
    if (!UIController::IsDialogBuilt(dialogName)) {
        engine::Log::Info("dialog " + dialogName + " is not built yet; nothing opens");
        return false;
    }
    ui->ShowDialog(dialogName, duration, arguments, nullptr, nullptr, UIController::ShowDialogType::FromTop, true,
                   false, true);
    return true;
}

void SetButtonUsable(engine::ui::Panel* buttonPanel, bool usable) {
    if (!buttonPanel) return;
    buttonPanel->alpha = usable ? 1.0f : 0.6f;
    // Without a collider only the alpha changes, so the object then looks disabled while nothing
    // here stops presses on it.
    if (auto* collider = buttonPanel->gameObject()->GetComponentInChildren<engine::ui::Collider>(true))
        collider->SetEnabled(usable);
}

void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
    if (label) label->text = text;
}

std::vector<engine::Ref<engine::ui::Texture>> CollectPips(engine::GameObject* row) {
    std::vector<engine::Ref<engine::ui::Texture>> pips;
    if (!row) return pips;
    for (engine::Transform* pip : row->transform()->children())
        if (auto* t = pip->gameObject()->GetComponent<engine::ui::Texture>())
            pips.push_back(engine::Ref<engine::ui::Texture>::From(t));
    return pips;
}

void SetPips(int value, const std::vector<engine::Ref<engine::ui::Texture>>& pips, const char* on, const char* off) {
    // With value 2 and five pips, indices 0 and 1 get `on` and 2 to 4 get `off`. Zero or a
    // negative value turns every pip off, a value past the size turns every pip on; the cast to
    // int keeps the negative case right.
    for (size_t i = 0; i < pips.size(); ++i)
        if (pips[i]) pips[i]->SetMainTexture(static_cast<int>(i) < value ? on : off);
}

std::string NamePart(const std::string& name, size_t index) {
    size_t start = 0;
    // Each pass moves `start` behind one more underscore: for "Skill_02" and index 1 it goes from
    // 0 to 6.
    for (size_t i = 0; i < index; ++i) {
        size_t p = name.find('_', start);
        if (p == std::string::npos) return {};
        start = p + 1;
    }
    size_t end = name.find('_', start);
    // The last part has no underscore behind it, so npos takes the rest of the name.
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void SetChildActive(engine::GameObject* parent, const std::string& childName, bool active) {
    if (engine::GameObject* go = Master::GetChildByName(parent, childName)) go->SetActive(active);
}

}  // namespace game::menus
