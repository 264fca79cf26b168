/*
 * Builds in code the object trees of the menu's list entries and registers the builder functions
 * under resource paths. Panels fetch an entry by its path, and the entry's controller then finds
 * its child nodes by name, as QuestItemController::Awake does, so a node renamed here is no longer
 * found there. Texts and several icons start empty or with placeholder values and wait for a
 * controller to fill them. RegisterMenuTemplates has to run before a panel asks for one of these
 * paths.
 */
#include "game/menus/MenuTemplates.h"

#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LibraryPanelController.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/QuestPanelController.h"
#include "game/menus/UIEnemyInfoDialogPanel.h"
#include "game/menus/UnitPanelController.h"
#include "game/menus/ValuesWidget.h"
#include "game/shell/Nodes.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;
using namespace menus;

GameObject* MakeLevelButton() {
    GameObject* go = Node("LevelButton", nullptr, ui::kUILayer);
    auto* button = go->AddComponent<LevelButton>();
    AddTexture(Node("BG", go, ui::kUILayer), LevelButton::kActiveBackground, 112, 112, 0);
    LabelAt(go, "LevelIndex", "1", {0, 6}, 44, kCream, 3, true, true);
    AddTexture(Node("Star", go, ui::kUILayer, {0, -62}), std::string(LevelButton::kStarFolder) + "0", 120, 44, 4);
    // The click handler holds a Ref instead of the raw pointer and tests it before the call, so a
    // click that arrives once the button is gone does nothing.
    auto ref = engine::Ref<LevelButton>::From(button);
    MakeButton(go, 112, 112, [ref] {
        if (ref) ref->onClick();
    });
    return go;
}

GameObject* MakeUnitSelectButton() {
    GameObject* go = Node("UnitSelect_UnitPanel", nullptr, ui::kUILayer);
    AddTexture(Node("Icon", go, ui::kUILayer), UnitPanelController::kLockedIcon, 96, 96, 1);
    AddSprite(Node("Frame", go, ui::kUILayer), art::kCardFrame, 108, 108, 2);
    AddSprite(Node("LockIcon", go, ui::kUILayer, {32, -32}), art::kLock, 34, 34, 3);
    GameObject* unlock = Node("UnlockAtLevel", go, ui::kUILayer, {0, -38});
    AddSprite(unlock, art::kPill, 90, 28, 3);
    LabelAt(unlock, "UnlockAtLevelValue", "", {0, 0}, 20, kCream, 4, true, true);
    // The controller and the collider share the child "Button", not the root, so a GetComponent on
    // the root does not find the controller. The 108 x 108 box matches the frame, which makes the
    // whole card touchable.
    GameObject* hit = Node("Button", go, ui::kUILayer);
    hit->AddComponent<ui::Collider>()->SetBox({0, 0}, {108, 108});
    hit->AddComponent<UnitSelectButtonController>();
    return go;
}

GameObject* MakeStatsUpgradeItem() {
    GameObject* go = Node("StatsUpgradeItem", nullptr, ui::kUILayer);
    AddSprite(go, art::kRow, 540, 94, 0);
    AddTexture(Node("IconStats", go, ui::kUILayer, {-230, 0}), "", 64, 64, 1);
    auto* title = LabelAt(go, "TitleLabel", "", {-186, 20}, 24, kInk, 2);
    title->pivot = ui::Pivot::Left;
    title->alignment = ui::TextAlign::Left;
    auto* value = LabelAt(go, "StatsValueLabel", "", {-40, 20}, 24, kInk, 2, false, true);
    value->pivot = ui::Pivot::Left;
    value->alignment = ui::TextAlign::Left;

    GameObject* pips = Node("UpgradeProgress", go, ui::kUILayer, {-186, -20});
    // Pips are named from Pip_0 to Pip_9 and stand 24 units apart. Pip 0 is centred at x = 10 and
    // pip 9 at 10 + 24 * 9 = 226 inside "UpgradeProgress", and a width of 20 leaves a gap of 4
    // between neighbours.
    for (int i = 0; i < 10; ++i)
        AddTexture(Node("Pip_" + std::to_string(i), pips, ui::kUILayer, {10.0f + 24.0f * static_cast<float>(i), 0}),
                   UnitPanelController::kPipOff, 20, 20, 2);
    // The alert starts at the same point as the pip strip, so it stays empty until there is a
    // message to show.
    auto* alert = LabelAt(go, "AlertLabel", "", {-186, -20}, 20, {0.75f, 0.2f, 0.15f, 1}, 2);
    alert->pivot = ui::Pivot::Left;
    alert->alignment = ui::TextAlign::Left;

    // The button has a panel of its own, and the depths below it start again from 0. At x = 186
    // with a width of 136 its right edge lies at 254, inside the row's half width of 270.
    GameObject* buttonPanel = Node("UpgradeButton", go, ui::kUILayer, {186, 0});
    AddPanel(buttonPanel, 1);
    GameObject* body = Node("Body", buttonPanel, ui::kUILayer);
    GameObject* hit = Node("Hit", body, ui::kUILayer);
    AddSprite(hit, art::kButtonGreen, 136, 64, 0);
    AddSprite(Node("StarIcon", hit, ui::kUILayer, {-38, 2}), art::kStar, 36, 36, 1);
    LabelAt(hit, "StarRequireValueLabel", "0", {16, 2}, 26, kCream, 2, true, true);
    hit->AddComponent<ui::Collider>()->SetBox({0, 0}, {136, 64});
    hit->AddComponent<UpgradeUnitButton>();
    return go;
}

GameObject* MakeQuestItem() {
    GameObject* go = Node("QuestItem", nullptr, ui::kUILayer);
    GameObject* bg = Node("BG", go, ui::kUILayer);
    AddTexture(bg, art::kRow, 1120, 100, 0)->color = QuestItemController::kIncompleteColor;
    bg->AddComponent<ui::Collider>()->SetBox({0, 0}, {1120, 100});
    // The touch lands on "BG" while QuestItemController sits on the root, so the forwarder climbs
    // the parents to reach it. QuestItemController::SetButton switches the collider above on and
    // off with the quest's completion.
    bg->AddComponent<TouchInForwarder>();
    AddTexture(Node("Icon", go, ui::kUILayer, {-500, 0}), "", 78, 78, 1);
    auto* name = LabelAt(go, "QuestName", "", {-440, 22}, 26, kCream, 2, true);
    name->pivot = ui::Pivot::Left;
    name->alignment = ui::TextAlign::Left;

    GameObject* bar = Node("ProgressBar", go, ui::kUILayer, {-440, -22});
    auto* back = AddSprite(bar, art::kBarBack, 440, 26, 1);
    back->pivot = ui::Pivot::Left;
    // The fill is inset by 3 units on each side: 3 + 434 + 3 = 440, the width of the back. Its
    // left pivot and horizontal direction make it grow from the left end.
    auto* fill = AddTexture(Node("Fill", bar, ui::kUILayer, {3, 0}), art::kBarFill, 434, 20, 2);
    fill->pivot = ui::Pivot::Left;
    fill->fillDirection = ui::FillDirection::Horizontal;
    auto* slider = bar->AddComponent<ui::Slider>();
    slider->foreground = engine::Ref<ui::Widget>::From(static_cast<ui::Widget*>(fill));
    // The foreground has to be assigned first, so that this call has a widget to empty.
    slider->SetValue(0);
    // x = -220 is the middle of the bar, which starts at -440 and is 440 wide.
    LabelAt(go, "ProgressValue", "0/0", {-220, -22}, 20, kCream, 3, true, true);

    AddSprite(Node("StarIcon", go, ui::kUILayer, {250, 0}), art::kStar, 46, 46, 1);
    auto* star = LabelAt(go, "StarValueLabel", "0", {282, 0}, 30, kGold, 2, true, true);
    star->pivot = ui::Pivot::Left;
    AddSprite(Node("GemIcon", go, ui::kUILayer, {410, 0}), art::kGem, 46, 46, 1);
    auto* gem = LabelAt(go, "GemValueLabel", "0", {442, 0}, 30, kCream, 2, true, true);
    gem->pivot = ui::Pivot::Left;
    go->AddComponent<QuestItemController>();
    return go;
}

GameObject* MakeZombieCard() {
    GameObject* go = Node("ZombieCard", nullptr, ui::kUILayer);
    AddTexture(Node("Picture", go, ui::kUILayer), "", 176, 236, 1);
    AddSprite(Node("Frame", go, ui::kUILayer), art::kCardFrame, 190, 250, 2);
    // As with the unit entry, the collider and the component that answers the touch are together
    // on a child, with a box the size of the frame.
    GameObject* touch = Node("Touch", go, ui::kUILayer);
    touch->AddComponent<ui::Collider>()->SetBox({0, 0}, {190, 250});
    touch->AddComponent<EnemyCard>();
    return go;
}

}  // namespace

// The paths are a contract with the panels: QuestPanelController, for one, asks for
// "UI/QuestItem", which is the path below without "Prefabs/". Change both sides together.
void RegisterMenuTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/UI/LevelButton", MakeLevelButton);
    engine::Resources::RegisterTemplate("Prefabs/UI/UnitSelect_UnitPanel", MakeUnitSelectButton);
    engine::Resources::RegisterTemplate("Prefabs/UI/StatsUpgradeItem", MakeStatsUpgradeItem);
    engine::Resources::RegisterTemplate("Prefabs/UI/QuestItem", MakeQuestItem);
    engine::Resources::RegisterTemplate("Prefabs/UI/ZombieCard", MakeZombieCard);
    RegisterEnemyInfoPanelTemplate();
    RegisterValuesWidgetTemplate();
}

}  // namespace game
