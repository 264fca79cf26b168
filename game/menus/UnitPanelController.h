#pragma once
// Panel 1 of the menu: the list of every unit of the catalogue (locked ones greyed with their
// unlock level), a live preview and the figures of the selected unit, and five stat upgrades
// per unit bought with stars, up to level 10 each.
//
// The list is built on the first "OnOpen" and kept for the panel's lifetime; every "OnOpen"
// rebuilds the preview and the stat rows. An upgrade button is pressable only while its stat is
// below level 10 and the stars cover its price; the collider alone decides (see SetUpgradeButton).
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Events.h"
#include "game/shell/Master.h"
#include "game/shell/UnitDataController.h"

namespace engine::ui {
class Texture;
class Label;
class Panel;
}  // namespace engine::ui

namespace game {

class UnitPanelController : public engine::Component {
public:
    // One stat row, made from "Prefabs/UI/StatsUpgradeItem" and named after its stat.
    struct UpgradeStatsItemDetail {
        engine::Ref<engine::GameObject> row;
        engine::Ref<engine::ui::Texture> icon;                                     // "IconStats"
        engine::Ref<engine::ui::Label> title;                                      // "TitleLabel"
        engine::Ref<engine::ui::Label> statsValueLabel;                            // "StatsValueLabel"
        engine::Ref<engine::ui::Label> starRequire;                                // "StarRequireValueLabel"
        engine::Ref<engine::ui::Panel> upgradeButtonPanel;                         // "UpgradeButton"
        engine::Ref<engine::ui::Label> alertLabel;                                 // "AlertLabel"
        engine::Ref<engine::GameObject> upgradeProgress;                           // "UpgradeProgress"
        std::vector<engine::Ref<engine::ui::Texture>> listUpgradeProgressTexture;  // the level pips
    };
    struct UnitPreview {
        engine::Ref<engine::GameObject> unitPreviewPanel;  // "UnitPreviewPanel"
        engine::Ref<engine::GameObject> unitShowPanel;     // "UnitShow"
        engine::Ref<engine::ui::Label> unitNameLabel, unitPriceLabel, unitTimeCountdownLabel, unitAmmoLabel,
            unitNumberOfShootToUpgradeLabel;
    };
    struct UpgradeStats {
        engine::Ref<engine::GameObject> upgradeStatsPanel;        // "UpgradeStats"
        engine::Ref<engine::GameObject> upgradeStatsDetailPanel;  // its "Stats", a grid of rows
        std::map<std::string, UpgradeStatsItemDetail> listUpgradeStatsDetail;
    };

    static constexpr const char* kLockedIcon = "Textures/Characters/Units/unit_lock";
    static constexpr const char* kPipOn = "Textures/UI/upgrade_progress_icon_enable";
    static constexpr const char* kPipOff = "Textures/UI/upgrade_progress_icon_disable";
    static constexpr const char* kFixedRangeAlert = "当前单位无法升级此属性";

    std::string unitSelectedID = "01";
    std::optional<UnitDataController::UnitData> unitData;
    engine::Ref<engine::GameObject> unitShow;
    engine::Ref<engine::GameObject> unitPanel;
    engine::Ref<engine::GameObject> unitSelectPanel;  // "Units" of "UnitSelect"
    bool isSetListUnit = false;
    bool isAssign = false;
    Prefab pf_unitSelectButton;
    std::vector<engine::Ref<engine::GameObject>> listUnitSelectButton;
    UnitPreview unitPreview;
    UpgradeStats upgradeStats;

    void OnOpen();
    void SetInfo();
    void SetListUnit();
    void SetUnitSelectButtonTexture();
    void SetUnitPreview();
    void SetStatsAndUpgradeInfo();
    void UnitSelect_OnClick(engine::GameObject* unitSelectButton);
    void UpgradeButton_OnClick(engine::GameObject* button);
    bool SetUpgradeButton(int requireStar, engine::ui::Panel* upgradeButtonPanel, int currentUpgradeProgress);
    void SetProgressUpgrade(int value, const std::vector<engine::Ref<engine::ui::Texture>>& listProgressTextures);

    // Units whose Range is fixed.
    static bool IsRangeFixed(const std::string& unitID) { return unitID == "02" || unitID == "06" || unitID == "08"; }

    void Awake() override;

private:
    void Assign();
};

// On each list button: forwards a press to the unit panel.
class UnitSelectButtonController : public engine::Component, public engine::ui::PointerHandler {
public:
    void OnClick();
    void OnClick(const engine::ui::PointerEvent&) override { OnClick(); }
};

// On each stat upgrade button: forwards a press to the unit panel.
class UpgradeUnitButton : public engine::Component, public engine::ui::PointerHandler {
public:
    void OnClick();
    void OnClick(const engine::ui::PointerEvent&) override { OnClick(); }
};

}  // namespace game
