/*
 * Combines the skill catalogue, the bought levels in the preferences and the player's level
 * progress into the records that other code reads. A load parses and checks the catalogue, filters
 * the usable skills, fetches the bought level of each catalogue id and then computes the strength
 * values from those levels. Buying a level stores it and repeats the whole load, so the records
 * are rebuilt from stored state and not adjusted in place. Gems and the dialog that announces new
 * skills are reached through the shared Master slots.
 */
#include "game/shell/SkillDataController.h"

#include <set>
#include <stdexcept>

#include "engine/Prefs.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {
using S = SkillDataController;

// Built once, on first use, and shared by reading and writing, so a field added here takes part in
// both directions.
const XmlMap<S::SkillDataCollection>& Map() {
    static const XmlMap<S::SkillDataCollection> map = [] {
        XmlMap<S::SkillData> skill;
        skill.Field("SkillID", &S::SkillData::SkillID)
            .Field("SkillName", &S::SkillData::SkillName)
            .Field("TimeCountdown", &S::SkillData::TimeCountdown)
            .Field("UnlockAtLevel", &S::SkillData::UnlockAtLevel);
        XmlMap<S::SkillDataCollection> collection;
        collection.List("Skills", "Skill", &S::SkillDataCollection::ListSkillsData, skill);
        return collection;
    }();
    return map;
}
constexpr const char* kRoot = "SkillDataCollection";

// The target is taken as the base type, so this refreshes the catalogue fields and leaves Damage,
// Range and the other strength values to SetSkillWithUpgrade.
void CopyCatalogueFields(S::SkillData& target, const char* id, const S::SkillData& entry) {
    target.SkillID = id;
    target.SkillName = entry.SkillName;
    target.TimeCountdown = entry.TimeCountdown;
    target.UnlockAtLevel = entry.UnlockAtLevel;
}
}  // namespace

SkillDataController::SkillDataCollection SkillDataController::ReadCatalog(std::string_view text,
                                                                          const std::string& file) {
    SkillDataCollection c = game::ReadCatalog(text, file, kRoot, Map());
    const std::string array = std::string(kRoot) + "/Skills";
    // Checked first because the loop below, and later LoadSkillData, index entries 0 to 2
    // directly.
    if (c.ListSkillsData.size() < 3)
        throw xml::Error(file, array,
                         "the skill catalogue must hold the skills \"01\", \"02\" and \"03\"; it holds " +
                             std::to_string(c.ListSkillsData.size()));
    static const char* const kFirst[] = {"01", "02", "03"};
    // Error paths count from 1, so a wrong id in entry 0 is reported at Skill[1].
    for (size_t i = 0; i < 3; ++i)
        if (c.ListSkillsData[i].SkillID != kFirst[i])
            throw xml::Error(
                file, array + "/Skill[" + std::to_string(i + 1) + "]/SkillID",
                "expected \"" + std::string(kFirst[i]) + "\", found \"" + c.ListSkillsData[i].SkillID + "\"");
    // Ids must be unique because bought levels are keyed by id. The error path names the later of
    // the two entries.
    std::set<std::string> seen;
    for (size_t i = 0; i < c.ListSkillsData.size(); ++i)
        if (!seen.insert(c.ListSkillsData[i].SkillID).second)
            throw xml::Error(file, array + "/Skill[" + std::to_string(i + 1) + "]/SkillID",
                             "skill id \"" + c.ListSkillsData[i].SkillID + "\" appears twice");
    return c;
}

std::string SkillDataController::WriteCatalog(const SkillDataCollection& collection) {
    return game::WriteCatalog(collection, kRoot, Map());
}

// listSkillsData refers to the vector inside skillDataCollection, so assigning the collection
// refills it. If loading throws, the list stays empty and the three records keep their former
// values.
void SkillDataController::LoadSkillData() {
    listSkillsData.clear();
    skillDataCollection =
        xml::LoadRequired(kResourcePath, [](const std::string& text) { return ReadCatalog(text, kResourcePath); });
    totalSkill = static_cast<int>(listSkillsData.size());
    CopyCatalogueFields(skill_01_data, "01", listSkillsData[0]);
    CopyCatalogueFields(skill_02_data, "02", listSkillsData[1]);
    CopyCatalogueFields(skill_03_data, "03", listSkillsData[2]);
}

// Stores copies in catalogue order, judged by the progress at the time of the call; later progress
// shows after the next call.
void SkillDataController::LoadSkillsAvaiable() {
    const int lastLevel = LevelDataController::LastLevelNow();
    listSkillsAvaiable.clear();
    for (const SkillData& s : listSkillsData)
        if (IsUsable(s, lastLevel)) listSkillsAvaiable.push_back(s);
}

// Walks the loaded catalogue, so LoadSkillData must have run; ids outside the catalogue get no
// entry, which is how doUpgradeSkill recognises an unknown skill.
void SkillDataController::LoadUpgradeSkill() {
    listUpgradeSkill.clear();
    for (const SkillData& s : listSkillsData)
        listUpgradeSkill[s.SkillID] = engine::Prefs::GetInt(UpgradeKey(s.SkillID), 0);
}

float SkillDataController::ValueWithUpgrade(float value, int upgraded) {
    return Master::IncreaseValues(value, upgraded, increasePercentPerUpgrade);
}

float SkillDataController::GetValueWithUpgrade(float value, int upgraded) const {
    return ValueWithUpgrade(value, upgraded);
}

// Starts from freshly constructed records, whose default values are the bases. Computing from the
// current values instead would apply the upgrades again on each reload.
void SkillDataController::SetSkillWithUpgrade() {
    const int l1 = GetUpgradeSkillByID("01");
    const int l2 = GetUpgradeSkillByID("02");
    const int l3 = GetUpgradeSkillByID("03");
    const Skill_01_Data base1;
    const Skill_02_Data base2;
    const Skill_03_Data base3;
    skill_01_data.Damage = ValueWithUpgrade(base1.Damage, l1);
    skill_02_data.FreezeTime = ValueWithUpgrade(base2.FreezeTime, l2);
    skill_02_data.Raridus = ValueWithUpgrade(base2.Raridus, l2);
    skill_03_data.Damage = ValueWithUpgrade(base3.Damage, l3);
    skill_03_data.Range = ValueWithUpgrade(base3.Range, l3);
}

// The order matters: the second and third steps read the list filled by the first, and the last
// reads the levels fetched by the third.
void SkillDataController::LoadAllSkillData() {
    LoadSkillData();
    LoadSkillsAvaiable();
    LoadUpgradeSkill();
    SetSkillWithUpgrade();
}

std::optional<SkillDataController::SkillData> SkillDataController::GetSkillDataByID(const std::string& skillID) const {
    for (const SkillData& s : listSkillsData)
        if (s.SkillID == skillID) return s;
    return std::nullopt;
}

int SkillDataController::GetUpgradeSkillByID(const std::string& skillID) const {
    auto it = listUpgradeSkill.find(skillID);
    return it == listUpgradeSkill.end() ? 0 : it->second;
}

// Each bought level adds 90 percent to the running price, and the fraction is carried until the
// final conversion: 20 for level 0, 38 for level 1, then 72.2 before conversion for level 2.
int SkillDataController::GemPrice(int boughtLevel) {
    float p = static_cast<float>(firstGemRequireUpgrade);
    for (int i = 0; i < boughtLevel; ++i) p = p + p * increasePercentGemPerUpgrade / 100.0f;
    return Master::TruncateToInt(p);
}

int SkillDataController::GetGemRequireUpgrade(const std::string& skillID) const {
    return GemPrice(GetUpgradeSkillByID(skillID));
}

bool SkillDataController::doUpgradeSkill(const std::string& skillID) {
    // The lookup also keeps the operator[] below from inserting an entry for an unknown id.
    if (!listUpgradeSkill.count(skillID) || !Master::IsLive(Master::Stats)) return false;
    const int level = listUpgradeSkill[skillID];
    const int price = GemPrice(level);
    StatsController& stats = *Master::Stats;
    if (stats.Gem() < price) return false;
    // The new level has to be in the preferences before LoadAllSkillData, which reads the levels
    // back from there.
    engine::Prefs::SetInt(UpgradeKey(skillID), level + 1);
    engine::Prefs::Save();
    stats.SetGem(stats.Gem() - price);
    LoadAllSkillData();
    return true;
}

std::vector<SkillDataController::SkillData> SkillDataController::GetUnlockSkillAtLevel(int level) const {
    std::vector<SkillData> out;
    for (const SkillData& s : listSkillsData)
        if (s.UnlockAtLevel == level) out.push_back(s);
    return out;
}

// The level asked for is the upper bound used by IsUsable: with a last level of 4, skills with
// UnlockAtLevel 5 are announced.
void SkillDataController::CheckSkillUnlock(std::function<void()> actionAfterClose) {
    const auto skills = GetUnlockSkillAtLevel(LevelDataController::LastLevelNow() + 1);
    if (skills.empty()) {
        if (actionAfterClose) actionAfterClose();
        return;
    }
    std::string ids;
    // Each id is followed by a dash, the last one too: two skills give "01-02-".
    for (const SkillData& s : skills) ids += s.SkillID + "-";
    // In the battle scene the scene's UI controller is the battle screen's.
    if (!Master::IsLive(Master::UI)) throw std::runtime_error("no scene UI controller to announce new skills on");
    Master::UI->ShowDialogOrContinue(UIController::Dialog::ListDialogs::NewSkillUnlockDialog, 0.3f, {ids},
                                     std::move(actionAfterClose));
}

// The first controller to take the slot stays; a later one destroys its whole game object.
void SkillDataController::Awake() {
    if (!Master::TakeSlotIfEmpty(Master::SkillData, this)) engine::Object::Destroy(gameObject());
}

void SkillDataController::Start() { LoadAllSkillData(); }

}  // namespace game
