/*
 * Reads the enemy kinds from an XML catalogue, hands them out by id with their stats grown to the
 * current level, and stores a flag for each kind the player has met. LoadEnemyData has to run
 * before lookups and maxima mean anything, and Awake runs it; until then the list is empty,
 * lookups give nothing and maxima give 0. listEnemyData refers to the vector inside
 * enemyDataCollection, so both names show the same records. Grown records are computed on request
 * and leave the catalogue at its base values. The met flags live in preferences and work without a
 * loaded catalogue.
 */
#include "game/shell/EnemyDataController.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {
using E = EnemyDataController;

// Built once, on the first call, and used for both reading and writing, so a field added here is
// loaded and saved alike. The quoted names are the file's own: renaming one stops it matching
// existing catalogues.
const XmlMap<E::EnemyDataCollection>& Map() {
    static const XmlMap<E::EnemyDataCollection> map = [] {
        XmlMap<E::EnemyData> enemy;
        enemy.Field("EnemyID", &E::EnemyData::EnemyID)
            .Field("EnemyName", &E::EnemyData::EnemyName)
            .Field("Health", &E::EnemyData::Health)
            .Field("Damage", &E::EnemyData::Damage)
            .Field("MoveSpeed", &E::EnemyData::MoveSpeed)
            .Field("AttackSpeed", &E::EnemyData::AttackSpeed)
            .Field("Range", &E::EnemyData::Range)
            .Field("Ability", &E::EnemyData::Ability)
            .Field("CoinDrop", &E::EnemyData::CoinDrop);
        XmlMap<E::EnemyDataCollection> collection;
        collection.List("Enemies", "Enemy", &E::EnemyDataCollection::ListEnemiesData, enemy);
        return collection;
    }();
    return map;
}
constexpr const char* kRoot = "EnemyDataCollection";

std::string UnlockKey(const std::string& id) { return "EnemyUnlock_" + id; }
}  // namespace

float EnemyDataController::StatOf(const EnemyData& e, StatsType type) {
    switch (type) {
        case StatsType::Health: return e.Health;
        case StatsType::Damage: return e.Damage;
        case StatsType::MoveSpeed: return e.MoveSpeed;
        case StatsType::AttackSpeed: return e.AttackSpeed;
        case StatsType::Range: return e.Range;
    }
    return 0;
}

EnemyDataController::EnemyDataCollection EnemyDataController::ReadCatalog(std::string_view text,
                                                                          const std::string& file) {
    // The game:: prefix is needed: inside the class the plain name finds the member function,
    // which hides the shared template.
    return game::ReadCatalog(text, file, kRoot, Map());
}

std::string EnemyDataController::WriteCatalog(const EnemyDataCollection& collection) {
    return game::WriteCatalog(collection, kRoot, Map());
}

EnemyDataController::EnemyDataCollection EnemyDataController::LoadCatalog() {
    return xml::LoadRequired(kResourcePath, [](const std::string& text) { return ReadCatalog(text, kResourcePath); });
}

void EnemyDataController::LoadEnemyData() {
    // If LoadCatalog throws, the list stays empty instead of keeping old records.
    listEnemyData.clear();
    enemyDataCollection = LoadCatalog();
}

std::optional<EnemyDataController::EnemyData> EnemyDataController::GetEnemyDataByID(const std::string& id) const {
    // With duplicate ids the first record wins. The caller gets a copy, so changing it leaves the
    // catalogue alone.
    for (const EnemyData& e : listEnemyData)
        if (e.EnemyID == id) return e;
    return std::nullopt;
}

// Growth compounds per step and is rounded to one decimal only at the end. Health 100 with times 2
// goes 100, 105, 110.25 and ends as 110.2, because an exact half goes to the even digit. With
// times 0 or less only the rounding applies. Small rates can vanish in it: MoveSpeed 2 is still 2
// after 10 steps of 0.1 percent.
EnemyDataController::EnemyData EnemyDataController::Scale(const EnemyData& b, int times) {
    EnemyData r;
    r.EnemyID = b.EnemyID;
    r.EnemyName = b.EnemyName;
    r.Health = Master::IncreaseValues(b.Health, times, IncreaseStatsPerLevel::health);
    r.Damage = Master::IncreaseValues(b.Damage, times, IncreaseStatsPerLevel::damage);
    r.MoveSpeed = Master::IncreaseValues(b.MoveSpeed, times, IncreaseStatsPerLevel::moveSpeed);
    r.AttackSpeed = Master::IncreaseValues(b.AttackSpeed, times, IncreaseStatsPerLevel::attackSpeed);
    r.Range = b.Range;
    r.CoinDrop = b.CoinDrop;
    return r;
}

std::optional<EnemyDataController::EnemyData> EnemyDataController::UpgradeEnemy(const std::string& enemyID,
                                                                                int times) const {
    auto base = GetEnemyDataByID(enemyID);
    if (!base) return std::nullopt;
    return Scale(*base, times);
}

std::optional<EnemyDataController::EnemyData> EnemyDataController::GetEnemyDataWithUpgradeByID(
    const std::string& id) const {
    // Level 1 means zero growth steps, which is also the result when no level registry is live.
    const int currentLevel = Master::IsLive(Master::LevelData) ? Master::LevelData->currentLevel : 1;
    return UpgradeEnemy(id, currentLevel - 1);
}

bool EnemyDataController::IsEnemyUnlock(const std::string& enemyID) {
    return engine::Prefs::GetInt(UnlockKey(enemyID), 0) != 0;
}

void EnemyDataController::UnlockEnemy(const std::string& enemyID) {
    engine::Prefs::SetInt(UnlockKey(enemyID), 1);
    engine::Prefs::Save();
}

bool EnemyDataController::CheckAndUnlockEnemy(const std::string& enemyID) {
    if (IsEnemyUnlock(enemyID)) return false;
    UnlockEnemy(enemyID);
    return true;
}

float EnemyDataController::GetBiggestValueStats(StatsType statsType) const {
    if (listEnemyData.empty()) return 0;
    // Starting from the first record rather than 0 keeps the result a real catalogue value even if
    // all are negative.
    float biggest = StatOf(listEnemyData.front(), statsType);
    for (const EnemyData& e : listEnemyData) {
        const float v = StatOf(e, statsType);
        if (v > biggest) biggest = v;
    }
    return biggest;
}

// The maximum comes from base values, so a grown stat can pass 100: 110.2 against a maximum of 100
// gives 110.2.
float EnemyDataController::CalcPercentStatsValue(StatsType statsType, float value) const {
    const float ratio = value / GetBiggestValueStats(statsType);
    return ratio * 100.0f;
}

void EnemyDataController::Save(const EnemyDataCollection& collection) const {
    const std::string path =
        (engine::Application::persistentDataPath() / "Resources/Data/Characters/EnemyData.xml").string();
    xml::WriteTextFile(path, WriteCatalog(collection));
    engine::Log::Info("Saved XML to " + path);
}

void EnemyDataController::Awake() {
    if (!Master::TakeSlotIfEmpty(Master::EnemyData, this)) engine::Object::Destroy(gameObject());
    LoadEnemyData();
}

}  // namespace game
