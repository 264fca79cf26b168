#pragma once
// The three battle skills: their catalogue (cooldown, unlock level), the levels bought with
// gems, and the effective strength values that grow from built-in bases with those levels.
//
// Preference keys (int, default 0): "UpgradeSkill_" + id, the levels bought of that skill.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace game {

class SkillDataController : public engine::Component {
public:
    struct SkillData {
        std::string SkillID;
        std::string SkillName;
        float TimeCountdown = 0;  // card cooldown, seconds
        int UnlockAtLevel = 0;    // usable while UnlockAtLevel <= lastLevel + 1
    };
    struct Skill_01_Data : SkillData {
        float Damage = 30;
    };
    struct Skill_02_Data : SkillData {
        float FreezeTime = 2;
        float Raridus = 25;
    };
    struct Skill_03_Data : SkillData {
        float Range = 40;
        float Damage = 40;
    };
    struct SkillDataCollection {
        std::vector<SkillData> ListSkillsData;
    };

    static constexpr const char* kResourcePath = "Data/Skills/SkillData";

    SkillDataCollection skillDataCollection;
    std::vector<SkillData>& listSkillsData = skillDataCollection.ListSkillsData;
    // Effective records, shared by every reader; refilled, never replaced.
    Skill_01_Data skill_01_data;
    Skill_02_Data skill_02_data;
    Skill_03_Data skill_03_data;
    std::vector<SkillData> listSkillsAvaiable;
    std::map<std::string, int> listUpgradeSkill;  // bought level per catalogue id
    int totalSkill = 0;

    // Reads the catalogue; it must list at least three skills, "01", "02" and "03" first and in
    // this order, and no id twice (CatalogError otherwise).
    void LoadSkillData();
    void LoadSkillsAvaiable();
    void LoadUpgradeSkill();
    void SetSkillWithUpgrade();
    void LoadAllSkillData();

    std::optional<SkillData> GetSkillDataByID(const std::string& skillID) const;
    // The bought level; 0 for an id not in the catalogue.
    int GetUpgradeSkillByID(const std::string& skillID) const;
    float GetValueWithUpgrade(float value, int upgraded) const;
    int GetGemRequireUpgrade(const std::string& skillID) const;
    // Buys one level for its gem price and refreshes every skill record. Returns false (and
    // changes nothing) when the gems do not cover the price or the skill is unknown.
    bool doUpgradeSkill(const std::string& skillID);

    std::vector<SkillData> GetUnlockSkillAtLevel(int level) const;
    // Announces the skills usable from the next level on; runs `actionAfterClose` when there is
    // none or when the announcement closes.
    void CheckSkillUnlock(std::function<void()> actionAfterClose);

    // The rules on their own.
    static int GemPrice(int boughtLevel);
    static float ValueWithUpgrade(float value, int upgraded);
    static bool IsUsable(const SkillData& skill, int lastLevel) { return skill.UnlockAtLevel <= lastLevel + 1; }

    static SkillDataCollection ReadCatalog(std::string_view text, const std::string& file);
    static std::string WriteCatalog(const SkillDataCollection& collection);
    static std::string UpgradeKey(const std::string& skillID) { return "UpgradeSkill_" + skillID; }

    void Awake() override;
    void Start() override;

private:
    static constexpr float increasePercentPerUpgrade = 20.0f;
    static constexpr int firstGemRequireUpgrade = 20;
    static constexpr float increasePercentGemPerUpgrade = 90.0f;
};

}  // namespace game
