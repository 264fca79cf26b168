#pragma once
// Panel 2 of the menu: the three skills ("01" mine, "02" freezing circle, "03" air strike), each
// with its cooldown, its current effect values, its upgrade level as fifteen pips and an upgrade
// button priced in gems; a skill not yet unlocked shows the lock icon and its unlock level.
//
// The blocks are "Skill_01" .. "Skill_03"; each block's "UpgradeButton" is a panel whose
// children hold the collider, a ui::Button (kept disabled: the collider alone decides) and the
// UpgradeSkillButton.
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Events.h"

namespace engine::ui {
class Texture;
class Label;
class Panel;
}  // namespace engine::ui

namespace game {

class SkillPanelController : public engine::Component {
public:
    // One skill block.
    struct Skill_Assign {
        virtual ~Skill_Assign() = default;
        engine::Ref<engine::GameObject> skillPanel;         // "Skill_0" + n
        engine::Ref<engine::ui::Texture> iconTexture;       // "Icon"
        engine::Ref<engine::GameObject> skillInfo;          // "SkillInfo"
        engine::Ref<engine::ui::Label> unlockAtLevelLabel;  // "UnlockAtLevel"
        engine::Ref<engine::ui::Label> timeCountdownLabel;  // "TimeCountdownValueLabel"
        engine::Ref<engine::GameObject> upgradeProgress;    // "UpgradeProgress"
        std::vector<engine::Ref<engine::ui::Texture>> listUpgradeProgressTexture;
        engine::Ref<engine::ui::Panel> upgradeSkillButtonPanel;  // "UpgradeButton"
        engine::Ref<engine::ui::Label> gemRequireLabel;          // "GemRequireValueLabel"
        // Finds the block "Skill_0" + n under `panel` and its children.
        void Assign(engine::GameObject* panel, int n);
    };
    struct Skill_01_Assign : Skill_Assign {
        static inline engine::Ref<engine::ui::Label> damageLabel;
    };
    struct Skill_02_Assign : Skill_Assign {
        static inline engine::Ref<engine::ui::Label> freezeTimeLabel;
        static inline engine::Ref<engine::ui::Label> radiusEffectLabel;
    };
    struct Skill_03_Assign : Skill_Assign {
        static inline engine::Ref<engine::ui::Label> damageLabel;
        static inline engine::Ref<engine::ui::Label> rangeLabel;
    };

    static constexpr const char* kLockedIcon = "Textures/Skills/skill_locked";
    static constexpr const char* kPipOn = "Textures/UI/upgrade_progress_icon_enable";
    static constexpr const char* kPipOff = "Textures/UI/upgrade_progress_icon_disable";
    static constexpr int kMaxLevel = 15;

    std::vector<std::unique_ptr<Skill_Assign>> listSkillAssign;
    bool isAssign = false;

    SkillPanelController();

    void OnOpen() { SetInfo(); }
    void SetInfo();
    void SetProgressTexture(int value, const std::vector<engine::Ref<engine::ui::Texture>>& listTexture);
    bool SetUpgradeButton(int requireGem, engine::ui::Panel* upgradeButtonPanel, int currentUpgradeProgress,
                          bool isUnlock);
    void UpgardeSkillButton_OnClick(engine::GameObject* button);

    void Awake() override;

private:
    void Assign();
};

// On each skill upgrade button: forwards a press to the skill panel.
class UpgradeSkillButton : public engine::Component, public engine::ui::PointerHandler {
public:
    void OnClick();
    void OnClick(const engine::ui::PointerEvent&) override { OnClick(); }
};

}  // namespace game
