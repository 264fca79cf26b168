#pragma once
// A simple scripted player for content checks: whenever gold allows, it drags the cheapest
// usable unit onto the first free slot of the lane whose nearest enemy is closest to the units,
// among the lanes where a unit is still useful (fewer units than enemies there, or an enemy
// standing in reach that no unit of the lane can answer: then only a unit that reaches it).
// Before the level it spends the stars a player would have earned by then (three-star wins of
// every earlier level) on unit upgrades, in turns over the usable units and their stats.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "game/battle/EnemyController.h"
#include "game/battle/RewardController.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/UnitDataController.h"

namespace battletest {

struct LevelResult {
    int level = 0;
    bool won = false;
    int unitsDead = 0;
    int allowed = 0;
    int stars = 0;
    int unitsPlaced = 0;
    double gameSeconds = 0;
};

// Stars a player has when reaching `level` after winning every earlier one with three stars.
inline int StarsBefore(int level) {
    int s = 0;
    for (int l = 1; l < level; ++l) s += game::RewardController::StarReward(l, 3);
    return s;
}

inline void BuyUpgradesFor(int level) {
    auto& units = *game::Master::UnitData;
    game::Master::Stats->SetStar(StarsBefore(level));
    const char* stats[] = {"Damage", "Health", "AttackSpeed"};
    bool bought = true;
    while (bought) {
        bought = false;
        for (const auto& u : units.listUnitData) {
            if (!game::UnitDataController::IsUsable(u, level - 1)) continue;
            for (const char* stat : stats)
                if (units.doUpgradeUnitData(u.UnitID, stat)) bought = true;
        }
    }
}

class Bot {
public:
    explicit Bot(Battle& b) : b_(b) {}

    // One decision; true when a unit was placed.
    bool Act() {
        if (!game::Master::isGameStart) return false;
        auto& battle = b_.driver();
        auto& lanes = b_.lanes();
        const auto& level = b_.level().currentLevelData;
        // Lanes that need a unit: more enemies than units, or an enemy standing in reach of the
        // units that none of them can answer. Closest enemy first.
        struct Need {
            float nearest;
            int lane;
            float reach;  // range a new unit needs (design pixels), 0 when any will do
        };
        std::vector<Need> needs;
        for (int lane = 1; lane <= level.NumberOfLanes; ++lane) {
            float nearest = std::numeric_limits<float>::infinity();
            int enemies = 0, units = 0, shooters = 0;
            bool standing = false;
            lanes.ForEachCharacterInLaneByTag(lane, "Enemy", [&](engine::GameObject* e) {
                nearest = std::min(nearest, e->transform()->position().x);
                ++enemies;
                if (auto* ec = e->GetComponent<game::EnemyController>()) standing |= ec->status.IsCanAttack;
            });
            lanes.ForEachCharacterInLaneByTag(lane, "Unit", [&](engine::GameObject* u) {
                ++units;
                if (auto* uc = u->GetComponent<game::UnitController>()) shooters += uc->status.IsCanShoot ? 1 : 0;
            });
            if (enemies > units) needs.push_back({nearest, lane, 0});
            else if (standing && shooters == 0)
                needs.push_back({nearest, lane, (nearest - b_.Slot(lane, 1)->transform()->position().x) * 100 + 20});
        }
        std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& c) { return a.nearest < c.nearest; });
        for (const Need& need : needs) {
            // The cheapest usable card that can be pressed now and reaches far enough.
            game::UnitSelect* best = nullptr;
            for (engine::Transform* t :
                 game::Master::GetChildByName(battle.gameplayRoot.get(), "UnitSelectGrid")->transform()->children()) {
                auto* card = t->gameObject()->GetComponent<game::UnitSelect>();
                if (!card || card->isLock || !card->isCanSelect || battle.gold < card->unitData.Price) continue;
                if (card->unitData.Range < need.reach) continue;
                if (!best || card->unitData.Price < best->unitData.Price) best = card;
            }
            if (!best) continue;
            for (int p = 1; p <= level.NumberOfPositionsCanBuildUnitInLane; ++p) {
                engine::GameObject* slot = b_.Slot(need.lane, p);
                if (lanes.UnitAtPosition(slot)) continue;
                b_.Drag(b_.ScreenOf(best->gameObject()), b_.ScreenOf(slot));
                return true;
            }
        }
        return false;
    }

private:
    Battle& b_;
};

// Plays `level` with the bot (or, with `idle`, with nobody) until the result dialog opens.
inline LevelResult PlayLevel(int level, bool idle, double maxSeconds = 900) {
    LevelResult r;
    r.level = level;
    Battle b(level, 1, level - 1, [&](game::LevelDataController&) {
        if (!idle) BuyUpgradesFor(level);
    });
    Bot bot(b);
    const auto limit = static_cast<std::int64_t>(maxSeconds * 60);
    while (!b.Result() && b.frame() < limit) {
        if (!idle && b.frame() % 12 == 0 && bot.Act()) ++r.unitsPlaced;
        b.tw().Step(1);
    }
    r.gameSeconds = static_cast<double>(b.frame()) / 60;
    r.allowed = b.level().currentLevelData.NumberOfUnitsAllowedDead;
    r.unitsDead = b.driver().unitsDead;
    if (auto* d = b.Result()) {
        r.won = d->victory();
        r.stars = d->starCount();
    }
    return r;
}

// Enemy health entering each lane per second of spawning: the level's enemies at its scaling,
// over the lanes and the sum of the sequence delays.
inline double EnemyHealthPerLaneSecond(int level) {
    auto& levels = *game::Master::LevelData;
    const auto& data = levels.GetLevelDataByIndex(level);
    double health = 0, seconds = 0;
    for (const auto& w : data.ListWaves)
        for (const auto& s : w.ListSequences) {
            seconds += s.Time;
            for (const auto& e : s.ListEnemyAtSequence)
                if (auto rec = game::Master::EnemyData->UpgradeEnemy(e.EnemyID.value_or(""), level - 1)) health += rec->Health;
        }
    return seconds > 0 ? health / data.NumberOfLanes / seconds : 0;
}

}  // namespace battletest
