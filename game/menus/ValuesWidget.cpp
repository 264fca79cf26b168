/*
 * Builds the counter bar for stars, gems and energy as a template and binds its parts to the
 * widget's fields. RegisterValuesWidgetTemplate hands MakeValuesWidget to the resource system,
 * which makes the nodes when the template is needed. While building, each text and button is
 * listed in compItemList under its name, and OnInitCompos later asks for the parts by those same
 * names.
 */
#include "game/menus/ValuesWidget.h"

#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/menus/MenuLayout.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec2;
using namespace game::menus;

// These strings have to match the names that Counter and MakeValuesWidget put into compItemList;
// renaming a part means changing both places.
void ValuesWidget::OnInitCompos() {
    R_Star_Text = GetCompRef<ui::Label>("R_Star_Text");
    R_Star_Button = GetCompRef<ui::Button>("R_Star_Button");
    R_Gem_Text = GetCompRef<ui::Label>("R_Gem_Text");
    R_Gem_Button = GetCompRef<ui::Button>("R_Gem_Button");
    R_Energy_Text = GetCompRef<ui::Label>("R_Energy_Text");
    R_Energy_Button = GetCompRef<ui::Button>("R_Energy_Button");
    R_TimeCountdownEnergy_Text = GetCompRef<ui::Label>("R_TimeCountdownEnergy_Text");
}

namespace {

using Parts = std::vector<framework::QezUIWidget::CompItem>;

// One counter: a pill with its icon and value, and a plus button at its right end.
GameObject* Counter(GameObject* parent, const char* kind, Vec2 at, float width, const char* icon, Parts& parts) {
    GameObject* pill = CounterPill(parent, kind, at, width, icon);
    // Node name and list key are both built from kind, so "Star" gives R_Star_Text and
    // R_Star_Button.
    GameObject* text = Node(std::string("R_") + kind + "_Text", pill, ui::kUILayer, {4, 1});
    AddLabel(text, "0", 30, kCream, 4, true, true);
    // The offset follows the pill's width: 180 puts the button at x = 84, 200 at x = 94.
    GameObject* plus = Node(std::string("R_") + kind + "_Button", pill, ui::kUILayer, {width / 2 - 6, 0});
    AddSprite(plus, art::kButtonPlus, 50, 50, 5);
    MakeButton(plus, 50, 50, nullptr);
    parts.push_back({std::string("R_") + kind + "_Text", text->ref()});
    parts.push_back({std::string("R_") + kind + "_Button", plus->ref()});
    return pill;
}

GameObject* MakeValuesWidget() {
    GameObject* root = Node("ValuesWidget", nullptr, ui::kUILayer, {}, false);
    AddPanel(root, 20);
    Parts parts;
    Counter(root, "Star", {-250, 0}, 180, art::kStar, parts);
    Counter(root, "Gem", {-30, 0}, 180, art::kGem, parts);
    GameObject* energy = Counter(root, "Energy", {200, 0}, 200, art::kEnergy, parts);
    GameObject* countdown = Node("Countdown", energy, ui::kUILayer, {-6, -42});
    AddSprite(countdown, art::kPill, 104, 30, 1);
    GameObject* time = Node("R_TimeCountdownEnergy_Text", countdown, ui::kUILayer, {0, 1});
    AddLabel(time, "00:00", 20, kCream, 2, true, true);
    parts.push_back({"R_TimeCountdownEnergy_Text", time->ref()});
    auto* widget = root->AddComponent<ValuesWidget>();
    // The part list is filled in before the root is activated, so the widget already has it when
    // it becomes active.
    widget->compItemList = std::move(parts);
    root->SetActive(true);
    return root;
}

}  // namespace

void RegisterValuesWidgetTemplate() { engine::Resources::RegisterTemplate(kValuesWidgetTemplate, MakeValuesWidget); }

}  // namespace game
