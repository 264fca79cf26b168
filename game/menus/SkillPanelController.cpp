/*
 * Fills the skill panel from the skill data and passes upgrade presses back to that data. Awake
 * looks up the widgets once and registers OnOpen, which the menu sends when it shows the panel;
 * OnOpen repaints everything through SetInfo. A press goes from UpgradeSkillButton through the
 * menu's panel list to the click handler, which asks the data for the upgrade and repaints. No
 * level or gem count is stored here, so SetInfo has to run after a change for the screen to show
 * it.
 */
#include "game/menus/SkillPanelController.h"

#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/AudioController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/XmlCatalog.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

using menus::SetText;
}  // namespace

// The position in the list decides the block: entry 0 is bound to "Skill_01", entry 1 to
// "Skill_02", entry 2 to "Skill_03". Assign and SetInfo rely on this order.
SkillPanelController::SkillPanelController() {
    listSkillAssign.push_back(std::make_unique<Skill_01_Assign>());
    listSkillAssign.push_back(std::make_unique<Skill_02_Assign>());
    listSkillAssign.push_back(std::make_unique<Skill_03_Assign>());
}

void SkillPanelController::Skill_Assign::Assign(GameObject* panel, int n) {
    GameObject* block = Master::GetChildByName(panel, "Skill_0" + std::to_string(n));
    skillPanel = block ? block->ref() : engine::Ref<GameObject>{};
    // A missing block leaves the remaining references empty, which is why SetInfo tests the icon,
    // the info object and the unlock label before using them.
    if (!block) return;
    iconTexture = Master::ChildRef<ui::Texture>(block, "Icon");
    skillInfo = Master::ChildRef(block, "SkillInfo");
    unlockAtLevelLabel = Master::ChildRef<ui::Label>(block, "UnlockAtLevel");
    timeCountdownLabel = Master::ChildRef<ui::Label>(block, "TimeCountdownValueLabel");
    upgradeProgress = Master::ChildRef(block, "UpgradeProgress");
    listUpgradeProgressTexture = menus::CollectPips(upgradeProgress.get());
    upgradeSkillButtonPanel = Master::ChildRef<ui::Panel>(block, "UpgradeButton");
    gemRequireLabel = Master::ChildRef<ui::Label>(
        upgradeSkillButtonPanel ? upgradeSkillButtonPanel->gameObject() : block, "GemRequireValueLabel");
}

void SkillPanelController::Awake() {
    Assign();
    // UIControllerMenu::SwitchPanel reaches the handler by this name through SendMessage, so the
    // two strings have to match.
    RegisterMethod("OnOpen", [this] { OnOpen(); });
}

void SkillPanelController::Assign() {
    if (isAssign) return;
    isAssign = true;
    engine::Log::Info("Assign Skill Panel");
    for (size_t i = 0; i < listSkillAssign.size(); ++i)
        listSkillAssign[i]->Assign(gameObject(), static_cast<int>(i) + 1);
    auto block = [this](size_t i) { return listSkillAssign[i]->skillPanel.get(); };
    // These labels are static members, not part of one block object, so a newly built panel points
    // them at its own widgets here.
    Skill_01_Assign::damageLabel = Master::ChildRef<ui::Label>(block(0), "DamageValueLabel");
    Skill_02_Assign::freezeTimeLabel = Master::ChildRef<ui::Label>(block(1), "FreezeTimeValueLabel");
    Skill_02_Assign::radiusEffectLabel = Master::ChildRef<ui::Label>(block(1), "RadiusEffectValueLabel");
    Skill_03_Assign::damageLabel = Master::ChildRef<ui::Label>(block(2), "DamageValueLabel");
    Skill_03_Assign::rangeLabel = Master::ChildRef<ui::Label>(block(2), "RangeValueLabel");
}

void SkillPanelController::SetInfo() {
    SkillDataController* skills = Master::SkillData.get();
    if (!skills) return;
    int lastLevel = LevelDataController::LastLevelNow();
    // The shorter list sets the bound, so a block without a data record is left alone. Index and
    // id differ by one: k = 0 reads record 0 and uses the id "01".
    for (size_t k = 0; k < listSkillAssign.size() && k < skills->listSkillsData.size(); ++k) {
        Skill_Assign& a = *listSkillAssign[k];
        const auto& r = skills->listSkillsData[k];
        std::string id = "0" + std::to_string(k + 1);
        SetText(a.timeCountdownLabel, xml::FormatFloat(r.TimeCountdown));
        int level = skills->GetUpgradeSkillByID(id);
        SetProgressTexture(level, a.listUpgradeProgressTexture);
        bool unlocked = SkillDataController::IsUsable(r, lastLevel);
        SetUpgradeButton(skills->GetGemRequireUpgrade(id), a.upgradeSkillButtonPanel.get(), level, unlocked);
        if (a.skillInfo) a.skillInfo->SetActive(unlocked);
        if (a.unlockAtLevelLabel) a.unlockAtLevelLabel->gameObject()->SetActive(!unlocked);
        if (!unlocked) {
            if (a.iconTexture) a.iconTexture->SetMainTexture(kLockedIcon);
            SetText(a.unlockAtLevelLabel, "解 锁 关 卡   " + std::to_string(r.UnlockAtLevel));
            SetText(a.gemRequireLabel, "0");
        } else {
            if (a.iconTexture) a.iconTexture->SetMainTexture("Textures/Skills/Skill_" + id + "/Skill_" + id + "_Icon");
            SetText(a.gemRequireLabel, std::to_string(skills->GetGemRequireUpgrade(id)));
        }
    }
    SetText(Skill_01_Assign::damageLabel, xml::FormatFloat(skills->skill_01_data.Damage));
    SetText(Skill_02_Assign::freezeTimeLabel, xml::FormatFloat(skills->skill_02_data.FreezeTime));
    SetText(Skill_02_Assign::radiusEffectLabel, xml::FormatFloat(skills->skill_02_data.Raridus));
    SetText(Skill_03_Assign::damageLabel, xml::FormatFloat(skills->skill_03_data.Damage));
    SetText(Skill_03_Assign::rangeLabel, xml::FormatFloat(skills->skill_03_data.Range));
}

void SkillPanelController::SetProgressTexture(int value, const std::vector<engine::Ref<ui::Texture>>& pips) {
    menus::SetPips(value, pips, kPipOn, kPipOff);
}

bool SkillPanelController::SetUpgradeButton(int requireGem, ui::Panel* upgradeButtonPanel, int currentUpgradeProgress,
                                            bool isUnlock) {
    // All conditions must hold together. Level 14 still passes and can rise to 15, which is
    // kMaxLevel; at 15 the test fails however many gems there are. With a price of 30, 30 gems are
    // enough and 29 are not.
    bool usable =
        Master::IsLive(Master::Stats) && Master::Stats->Gem() >= requireGem && currentUpgradeProgress <= 14 && isUnlock;
    menus::SetButtonUsable(upgradeButtonPanel, usable);
    // Comes after SetButtonUsable so that the ui::Button ends up disabled whatever that call did.
    if (upgradeButtonPanel)
        if (auto* button = upgradeButtonPanel->gameObject()->GetComponentInChildren<ui::Button>(true))
            button->SetEnabled(false);
    return usable;
}

// Climbs two levels from the pressed object: its parent is the "UpgradeButton" panel, and the
// parent of that is the block, such as "Skill_02", whose name carries the skill id. Moving the
// button to another depth would break this lookup.
void SkillPanelController::UpgardeSkillButton_OnClick(GameObject* button) {
    engine::Transform* parent = button ? button->transform()->parent() : nullptr;
    engine::Transform* block = parent ? parent->parent() : nullptr;
    SkillDataController* skills = Master::SkillData.get();
    if (!block || !skills) return;
    std::string id = menus::NamePart(block->gameObject()->name(), 1);
    // The data model refuses a level the gems cannot pay; the refresh then shows the old level.
    if (!skills->doUpgradeSkill(id)) engine::Log::Info("upgrade of skill " + id + " refused: not enough gems");
    // Repaints all blocks, not just this one, because gems spent here can put the other upgrades
    // out of reach.
    SetInfo();
}

void UpgradeSkillButton::OnClick() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_buy", 0.8f);
    UIControllerMenu* menu = Master::UIMenu.get();
    // The skill panel is index 2, so the list needs at least three entries before it can be read.
    if (!menu || menu->panels.size() < 3 || !menu->panels[2]) return;
    if (auto* panel = menu->panels[2]->GetComponent<SkillPanelController>())
        panel->UpgardeSkillButton_OnClick(gameObject());
}

}  // namespace game
