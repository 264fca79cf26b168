/*
 * Runs the unit upgrade panel: a grid of unit buttons, a preview of the chosen unit and a row with
 * an upgrade button for each stat. Assign finds the widgets by name and creates the rows once;
 * each opening then goes through SetInfo. Everything shown depends on unitSelectedID, which the
 * first filling of the grid or a click sets. Object names carry data, the unit's id and lock state
 * on its button and the stat on its row, and the click handlers read them back. The two click
 * components at the end find the panel through the menu controller.
 */
#include "game/menus/UnitPanelController.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/AudioController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/TutorialController.h"
#include "game/shell/XmlCatalog.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

using menus::SetText;
// Zero generations give the object itself; a null object or too few parents give null, which the
// click handlers test.
GameObject* Ancestor(GameObject* go, int generations) {
    engine::Transform* t = go ? go->transform() : nullptr;
    for (int i = 0; i < generations && t; ++i) t = t->parent();
    return t ? t->gameObject() : nullptr;
}
// The panel is expected as the second entry of the menu's list. When the menu, the entry or the
// component is missing the result is null, and a click then only plays its sound.
UnitPanelController* PanelController() {
    UIControllerMenu* menu = Master::UIMenu.get();
    if (!menu || menu->panels.size() < 2 || !menu->panels[1]) return nullptr;
    return menu->panels[1]->GetComponent<UnitPanelController>();
}
}  // namespace

void UnitPanelController::Awake() {
    // The widgets are bound before OnOpen can be called by name, since SetInfo relies on them.
    Assign();
    RegisterMethod("OnOpen", [this] { OnOpen(); });
}

void UnitPanelController::Assign() {
    // A second pass would add another set of rows under the same parent, so the flag lets the work
    // run once.
    if (isAssign) return;
    isAssign = true;
    engine::Log::Info("Assign Unit Panel");
    GameObject* go = gameObject();
    unitPanel = go->ref();
    unitSelectPanel = Master::ChildRef(Master::GetChildByName(go, "UnitSelect"), "Units");
    pf_unitSelectButton = Master::GetGameObjectInPrefabs("UI/UnitSelect_UnitPanel");

    unitPreview.unitPreviewPanel = Master::ChildRef(go, "UnitPreviewPanel");
    unitPreview.unitShowPanel = Master::ChildRef(go, "UnitShow");
    unitPreview.unitNameLabel = Master::ChildRef<ui::Label>(go, "UnitNameLabel");
    unitPreview.unitPriceLabel = Master::ChildRef<ui::Label>(go, "UnitPriceLabel");
    unitPreview.unitTimeCountdownLabel = Master::ChildRef<ui::Label>(go, "UnitTimeCountdownLabel");
    unitPreview.unitAmmoLabel = Master::ChildRef<ui::Label>(go, "UnitAmmoLabel");
    unitPreview.unitNumberOfShootToUpgradeLabel = Master::ChildRef<ui::Label>(go, "NumberOfShootToUpgradeLabel");

    upgradeStats.upgradeStatsPanel = Master::ChildRef(go, "UpgradeStats");
    upgradeStats.upgradeStatsDetailPanel = Master::ChildRef(upgradeStats.upgradeStatsPanel.get(), "Stats");
    upgradeStats.listUpgradeStatsDetail.clear();

    UnitDataController* units = Master::UnitData.get();
    GameObject* stats = upgradeStats.upgradeStatsDetailPanel.get();
    // The preview widgets are bound by now. Without the unit data or the stats parent no rows are
    // made, and SetStatsAndUpgradeInfo then finds none to fill.
    if (!units || !stats) return;
    Prefab rowPrefab = Master::GetGameObjectInPrefabs("UI/StatsUpgradeItem");
    for (const std::string& s : units->listStatsItem) {
        GameObject* row = rowPrefab.AddChild(stats);
        if (!row) break;
        // The name is the stat's key, which UpgradeButton_OnClick reads back to know what to buy;
        // renaming a row would break the purchase.
        row->SetName(s);
        UpgradeStatsItemDetail d;
        d.row = row->ref();
        d.icon = Master::ChildRef<ui::Texture>(row, "IconStats");
        d.title = Master::ChildRef<ui::Label>(row, "TitleLabel");
        d.statsValueLabel = Master::ChildRef<ui::Label>(row, "StatsValueLabel");
        d.starRequire = Master::ChildRef<ui::Label>(row, "StarRequireValueLabel");
        d.upgradeButtonPanel = Master::ChildRef<ui::Panel>(row, "UpgradeButton");
        d.alertLabel = Master::ChildRef<ui::Label>(row, "AlertLabel");
        d.upgradeProgress = Master::ChildRef(row, "UpgradeProgress");
        if (d.icon) d.icon->SetMainTexture("Textures/UI/UnitStats/" + s);
        // at() throws for a missing key, so every stat in listStatsItem needs a display name in
        // this dictionary.
        SetText(d.title, units->listStatsItemNameDict.at(s));
        if (d.alertLabel) d.alertLabel->gameObject()->SetActive(false);
        d.listUpgradeProgressTexture = menus::CollectPips(d.upgradeProgress.get());
        upgradeStats.listUpgradeStatsDetail[s] = std::move(d);
    }
    // The grid is laid out once, after all the rows have been added.
    if (auto* grid = stats->GetComponent<ui::Grid>()) grid->Reposition();
}

void UnitPanelController::OnOpen() { SetInfo(); }

void UnitPanelController::SetInfo() {
    // The list goes first because its first filling chooses unitSelectedID, which the preview and
    // the rows look up.
    SetListUnit();
    SetUnitPreview();
    SetStatsAndUpgradeInfo();
}

void UnitPanelController::SetListUnit() {
    // Only the first complete call builds the grid. Later openings and clicks return here, so the
    // buttons and the chosen unit are kept.
    if (isSetListUnit) return;
    UnitDataController* units = Master::UnitData.get();
    GameObject* grid = unitSelectPanel.get();
    if (!units || !grid) return;
    // The flag is set only once the data and the grid are both there, so a call made too early can
    // be repeated.
    isSetListUnit = true;

    listUnitSelectButton.clear();
    // The children are copied first, so that destroying them cannot disturb the list being walked.
    std::vector<engine::Transform*> old = grid->transform()->children();
    for (engine::Transform* child : old) engine::Object::Destroy(child->gameObject());
    auto* layout = grid->GetComponent<ui::Grid>();
    if (layout) layout->Reposition();

    int lastLevel = LevelDataController::LastLevelNow();
    for (const auto& u : units->listUnitData) {
        GameObject* button = pf_unitSelectButton.AddChild(grid);
        if (!button) break;
        auto icon = Master::ChildRef<ui::Texture>(button, "Icon");
        auto levelLabel = Master::ChildRef<ui::Label>(button, "UnlockAtLevelValue");
        GameObject* lockIcon = Master::GetChildByName(button, "LockIcon");
        GameObject* labelParent = levelLabel && levelLabel->gameObject()->transform()->parent()
                                      ? levelLabel->gameObject()->transform()->parent()->gameObject()
                                      : nullptr;
        if (lockIcon) lockIcon->SetActive(false);
        if (labelParent) labelParent->SetActive(false);
        // A locked unit gets the lock picture in dark grey (110 of 255, about 0.43) and is left
        // out of listUnitSelectButton, so the selection tint never changes its colour.
        if (!UnitDataController::IsUsable(u, lastLevel)) {
            if (icon) {
                icon->SetMainTexture(kLockedIcon);
                icon->color = {110 / 255.0f, 110 / 255.0f, 110 / 255.0f, 1};
            }
            if (levelLabel) levelLabel->text = std::to_string(u.UnlockAtLevel);
            button->SetName("Unit_" + u.UnitID + "_Lock");
        } else {
            if (icon) icon->SetMainTexture("Textures/Characters/Units/Unit_" + u.UnitID + "/Icon_Upgrade");
            // NamePart later takes this name apart at the underscores: Unit_3_Unlocked gives 3 as
            // part 1 and Unlocked as part 2. An id with an underscore of its own would shift the
            // parts.
            button->SetName("Unit_" + u.UnitID + "_Unlocked");
            listUnitSelectButton.push_back(button->ref());
        }
    }
    if (layout) layout->Reposition();
    // The first usable unit becomes the selection; when there is none, unitSelectedID keeps its
    // value.
    if (!listUnitSelectButton.empty()) unitSelectedID = menus::NamePart(listUnitSelectButton.front()->name(), 1);
    SetUnitSelectButtonTexture();
}

// Shows the selected unit in full colour and the other usable ones dimmed to 146 of 255, about
// 0.57. Only the first texture found in each button is tinted.
void UnitPanelController::SetUnitSelectButtonTexture() {
    for (auto& b : listUnitSelectButton) {
        if (!b) continue;
        auto* first = b->GetComponentInChildren<ui::Texture>(true);
        if (!first) continue;
        bool selected = menus::NamePart(b->name(), 1) == unitSelectedID;
        float g = selected ? 1.0f : 146 / 255.0f;
        first->color = {g, g, g, 1};
    }
}

void UnitPanelController::SetUnitPreview() {
    // The old preview is removed before any early return, so the former unit's figure cannot
    // remain beside the new selection.
    if (unitShow) engine::Object::Destroy(unitShow.get());
    unitShow.reset();
    UnitDataController* units = Master::UnitData.get();
    if (!units) return;
    unitData = units->GetUnitDataWithUpgradeByID(unitSelectedID);

    Prefab preview = Master::GetUnitPrefabByID(unitSelectedID);
    if (!preview) {
        engine::Log::Info("the battle's unit template Unit_" + unitSelectedID + " is not built yet; no preview");
    } else if (GameObject* show = preview.AddChild(unitPreview.unitShowPanel.get())) {
        unitShow = show->ref();
        // The sprite is moved to the interface's layer so that it is drawn with the panel.
        if (GameObject* sprite = Master::GetChildByName(show, "Sprite")) sprite->SetLayer(ui::kUILayer);
    }

    // The figure does not depend on the data record; without one only the labels keep their former
    // texts.
    if (!unitData) return;
    const auto& d = *unitData;
    SetText(unitPreview.unitNameLabel, d.UnitName);
    SetText(unitPreview.unitPriceLabel, std::to_string(d.Price));
    SetText(unitPreview.unitTimeCountdownLabel, xml::FormatFloat(d.TimeCountdownSelect));
    // -1 stands for a unit that does not reload and shows "No"; a value of 6 shows "6".
    SetText(unitPreview.unitAmmoLabel, d.NumberOfAmmoToReload == -1 ? "No" : std::to_string(d.NumberOfAmmoToReload));
    SetText(unitPreview.unitNumberOfShootToUpgradeLabel, std::to_string(d.NumberOfShootToUpgrade));
}

void UnitPanelController::SetStatsAndUpgradeInfo() {
    UnitDataController* units = Master::UnitData.get();
    if (!units) return;
    auto& rows = upgradeStats.listUpgradeStatsDetail;
    auto range = rows.find(UnitDataController::UnitUpgradeType::Range);
    // A fixed stat shows the alert in place of its progress and has its button disabled; passing
    // false reverses all three.
    auto setFixed = [](UpgradeStatsItemDetail& r, bool fixed) {
        if (r.alertLabel) r.alertLabel->gameObject()->SetActive(fixed);
        if (r.upgradeProgress) r.upgradeProgress->SetActive(!fixed);
        menus::SetButtonUsable(r.upgradeButtonPanel.get(), !fixed);
    };
    // The rows are shared by all units, so the range row is first put back to normal. Otherwise
    // the alert of a fixed-range unit would stay after another one is chosen.
    if (range != rows.end()) setFixed(range->second, false);

    auto record = units->GetUnitDataWithUpgradeByID(unitSelectedID);
    auto levels = units->GetUnitUpgradeDataByID(unitSelectedID);
    if (!record) return;
    // A unit without an upgrade record is shown with the levels of a default one.
    UnitDataController::UnitUpgradeData bought = levels.value_or(UnitDataController::UnitUpgradeData{});
    // Both arrays are matched to listStatsItem by position, while the rows are found by name. The
    // order Damage, Health, AttackSpeed, Range, Critical must therefore equal the list's order, or
    // a row shows another stat's numbers. The limit of 5 in the loop is the length of these
    // arrays.
    const float values[] = {record->Damage, record->Health, record->AttackSpeed, record->Range, record->Critical};
    const int boughtLevels[] = {bought.Damage, bought.Health, bought.AttackSpeed, bought.Range, bought.Critical};

    for (size_t i = 0; i < units->listStatsItem.size() && i < 5; ++i) {
        const std::string& s = units->listStatsItem[i];
        auto it = rows.find(s);
        if (it == rows.end()) continue;
        UpgradeStatsItemDetail& r = it->second;
        SetText(r.statsValueLabel, xml::FormatFloat(values[i]));
        int price = units->GetStarRequireUpgrade(unitSelectedID, s);
        // Levels 0 to 9 still have a next step and show its price; level 10 shows "Max".
        // SetUpgradeButton uses the same limit, so the two must change together.
        SetText(r.starRequire, boughtLevels[i] <= 9 ? std::to_string(price) : "Max");
        SetUpgradeButton(price, r.upgradeButtonPanel.get(), boughtLevels[i]);
        SetProgressUpgrade(boughtLevels[i], r.listUpgradeProgressTexture);
    }

    // This has to follow the loop, which writes a price into the range row and may enable its
    // button like any other.
    if (IsRangeFixed(unitSelectedID) && range != rows.end()) {
        UpgradeStatsItemDetail& r = range->second;
        SetText(r.alertLabel, kFixedRangeAlert);
        setFixed(r, true);
        SetText(r.starRequire, "0");
    }
}

bool UnitPanelController::SetUpgradeButton(int requireStar, ui::Panel* upgradeButtonPanel, int currentUpgradeProgress) {
    // With 2 stars and a price of 3 the button is disabled, with 3 stars it is enabled, and at
    // level 10 it is disabled whatever the stars.
    bool usable = currentUpgradeProgress <= 9 && Master::IsLive(Master::Stats) && Master::Stats->Star() >= requireStar;
    menus::SetButtonUsable(upgradeButtonPanel, usable);
    return usable;
}

void UnitPanelController::SetProgressUpgrade(int value, const std::vector<engine::Ref<ui::Texture>>& pips) {
    menus::SetPips(value, pips, kPipOn, kPipOff);
}

void UnitPanelController::UnitSelect_OnClick(GameObject* unitSelectButton) {
    // The clicked object is a direct child of the unit's entry, and the entry carries the name
    // with id and state.
    GameObject* entry = Ancestor(unitSelectButton, 1);
    // A locked entry has Lock as its last part and fails this test, so the selection stays as it
    // was.
    if (entry && menus::NamePart(entry->name(), 2) == "Unlocked") {
        unitSelectedID = menus::NamePart(entry->name(), 1);
        SetListUnit();
        SetUnitPreview();
        SetStatsAndUpgradeInfo();
    }
    SetUnitSelectButtonTexture();
}

void UnitPanelController::UpgradeButton_OnClick(GameObject* button) {
    if (Master::IsLive(Master::Tutorial))
        Master::Tutorial->CheckAndFinishTutorial(TutorialController::TutorialsIndex::UpgradeStatsOfUnit);
    // The button sits three levels below its stat row; a change in the row template's nesting must
    // be matched here.
    GameObject* row = Ancestor(button, 3);
    UnitDataController* units = Master::UnitData.get();
    if (!row || !units) return;
    // The data model refuses a purchase the stars cannot pay; the rows then show what is true.
    if (auto upgraded = units->doUpgradeUnitData(unitSelectedID, row->name())) unitData = upgraded;
    else engine::Log::Info("upgrade of " + row->name() + " for unit " + unitSelectedID + " refused: not enough stars");
    // Every row is redone, not just the bought one, because the stars spent may leave too few for
    // the other upgrades.
    SetStatsAndUpgradeInfo();
}

// This component belongs on the object directly below the unit's entry, since the panel climbs one
// level from it.
void UnitSelectButtonController::OnClick() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_click", 0.3f);
    if (UnitPanelController* panel = PanelController()) panel->UnitSelect_OnClick(gameObject());
}

void UpgradeUnitButton::OnClick() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_buy", 0.8f);
    if (UnitPanelController* panel = PanelController()) panel->UpgradeButton_OnClick(gameObject());
}

}  // namespace game
