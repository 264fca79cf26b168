#pragma once
// A simple scripted player for content checks: whenever gold allows, it drags a usable unit onto
// the first free slot (left of the enemies) of the lane whose nearest enemy is closest to the
// units, among the lanes where a unit is still useful: a lane without units gets the cheapest
// card; a lane with fewer units than enemies, or with more enemy health than its units wear down
// in 20 s, the strongest card that leaves the gold to cover the empty lanes; a lane where an
// enemy (a jammer above all) stands in reach that no unit can answer, only a unit that reaches it.
// It also plays the skills it has unlocked whenever their cards can be used: a mine on the free
// slot just ahead of the enemy nearest to the units, the freezing circle on the thickest knot of
// enemies (or a jammer that blocks the cards, or an enemy biting a unit), the air strike along
// the stretch of one lane that holds the most enemies; it picks up the coins, reloads an empty
// unit with a tap and levels a unit up by holding it when the gold is spare.
// Before the level it spends what a player would have earned by then (three-star first clears
// of every earlier level): the stars on unit upgrades, the gems on skill upgrades, in turns over
// the usable units and their stats, and over the usable skills.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/World.h"
#include "engine/ui/Events.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GoldDrop.h"
#include "game/battle/RewardController.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/SkillDataController.h"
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
    // Skill uses that took effect (the card cooled down), taps that reloaded, level-ups bought.
    int mines = 0, freezes = 0, airStrikes = 0, reloads = 0, levelUps = 0;
    int coins = 0;  // coins picked up
    // Time spent from the battle's first frame to its result (the scene's set-up and the
    // upgrades bought before it not counted).
    double playWallSeconds = 0, playCpuSeconds = 0;
};

// Stars a player has when reaching `level` after winning every earlier one with three stars.
inline int StarsBefore(int level) {
    int s = 0;
    for (int l = 1; l < level; ++l) s += game::RewardController::StarReward(l, 3);
    return s;
}

// Gems the same player has: the first-clear gem rewards of every earlier level.
inline int GemsBefore(int level) {
    int g = 0;
    for (int l = 1; l < level; ++l) g += game::RewardController::GemReward(l, 3, l - 1);
    return g;
}

// The skill panel's last buyable level (its button stays dimmed from level 15 on).
constexpr int kSkillLevelMax = 14;

inline void BuyUpgradesFor(int level) {
    auto& units = *game::Master::UnitData;
    auto& skills = *game::Master::SkillData;
    game::Master::Stats->SetGem(GemsBefore(level));
    // Like the skill panel: a level is bought while the gems cover it, up to the panel's last one.
    // Buying reloads the catalogues, so the loops walk copies of them.
    for (bool bought = true; bought;) {
        bought = false;
        const auto skillList = skills.listSkillsData;
        for (const auto& sk : skillList) {
            if (!game::SkillDataController::IsUsable(sk, level - 1)) continue;
            if (skills.GetUpgradeSkillByID(sk.SkillID) > kSkillLevelMax) continue;
            if (game::Master::Stats->Gem() < skills.GetGemRequireUpgrade(sk.SkillID)) continue;
            bought = skills.doUpgradeSkill(sk.SkillID) || bought;
        }
    }
    game::Master::Stats->SetStar(StarsBefore(level));
    const char* stats[] = {"Damage", "Health", "AttackSpeed"};
    bool bought = true;
    while (bought) {
        bought = false;
        const auto unitList = units.listUnitData;
        for (const auto& u : unitList) {
            if (!game::UnitDataController::IsUsable(u, level - 1)) continue;
            for (const char* stat : stats)
                if (units.doUpgradeUnitData(u.UnitID, stat)) bought = true;
        }
    }
}

class Bot {
public:
    explicit Bot(Battle& b, LevelResult* tally = nullptr) : b_(b), tally_(tally ? tally : &own_) {}

    // One decision; true when a unit was placed. While a level-up hold is under way the pointer
    // stays down on that unit and nothing else is done.
    bool Act() {
        if (!game::Master::isGameStart) return false;
        if (Holding()) return false;
        CollectCoins();
        ReloadEmptyUnits();
        UseSkills();
        if (PlaceUnit()) {
            ++tally_->unitsPlaced;
            return true;
        }
        StartLevelUp();
        return false;
    }

    // A tap on every coin that lies waiting.
    void CollectCoins() {
        std::vector<engine::Vec2> taps;
        // Coins lie on the battle's UI (they move there when dropped). One under a button (the
        // new-enemy notice opens the enemy card and stops the battle) is left where it is.
        // A resting coin sits directly under the battle UI's root.
        engine::GameObject* ui =
            game::Master::IsLive(game::Master::UIGameplay) ? game::Master::UIGameplay->uiRoot.get() : nullptr;
        if (!ui) return;
        for (engine::Transform* t : ui->transform()->children()) {
            engine::GameObject* go = t->gameObject();
            if (auto* c = go->GetComponent<game::GoldDrop>(); c && c->isResting() && !go->destroyPending())
                taps.push_back(game::Master::UI->camera->WorldToScreenPoint(go->transform()->position()));
        }
        for (engine::Vec2 at : taps)
            if (Tap(at)) ++tally_->coins;
    }

    // A tap on every unit whose load is spent (the reload alert shows).
    void ReloadEmptyUnits() {
        for (game::UnitController* u : Units()) {
            if (!Shown(u->reloadAlert) || u->action.Reload || u->status.IsFreezing) continue;
            if (Tap(BodyOf(u)) && u->action.Reload) ++tally_->reloads;
        }
    }

private:
    struct Foe {
        engine::GameObject* go;
        game::EnemyController* ec;
        engine::Vec3 at;
    };

    // The enemies of `lane` that are still fighting, left to right.
    std::vector<Foe> FoesIn(int lane) {
        std::vector<Foe> out;
        b_.lanes().ForEachCharacterInLaneByTag(lane, "Enemy", [&](engine::GameObject* e) {
            auto* ec = e->GetComponent<game::EnemyController>();
            if (!ec || e->destroyPending() || ec->action.Dead) return;
            out.push_back({e, ec, e->transform()->position()});
        });
        std::sort(out.begin(), out.end(), [](const Foe& a, const Foe& c) { return a.at.x < c.at.x; });
        return out;
    }
    int Lanes() { return b_.level().currentLevelData.NumberOfLanes; }
    std::vector<game::UnitController*> Units() {
        std::vector<game::UnitController*> out;
        for (engine::Transform* t : b_.driver().unitsRoot->transform()->children())
            if (auto* u = t->gameObject()->GetComponent<game::UnitController>();
                u && u->status.IsActive && !u->action.Dead && !t->gameObject()->destroyPending())
                out.push_back(u);
        return out;
    }
    engine::Vec2 BodyOf(game::UnitController* u) {
        return b_.driver().camera->WorldToScreenPoint(u->transform()->position() + engine::Vec3{0, 0.45f, 0});
    }
    engine::Vec2 Screen(engine::Vec3 world) { return b_.driver().camera->WorldToScreenPoint(world); }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go.get() && go->activeSelf(); }
    // A press and a release at `at`, unless a button of the battle screen lies there.
    bool Tap(engine::Vec2 at) {
        if (engine::ui::EventSystem::HitTest(at)) return false;
        b_.tw().PointerDown(at);
        b_.tw().Step(1);
        b_.tw().PointerUp(at);
        b_.tw().Step(1);
        return true;
    }

    // ---- units ----

    // Damage a second of a unit with this record: its countdown of 7 - AttackSpeed / 10 falls by
    // 1.25 a second.
    static float Dps(const game::UnitDataController::UnitData& d) {
        return d.Damage * 1.25f / std::max(7.0f - 0.1f * d.AttackSpeed, 0.25f);
    }

    bool PlaceUnit() {
        auto& battle = b_.driver();
        auto& lanes = b_.lanes();
        const auto& level = b_.level().currentLevelData;
        // Lanes that need a unit: a lane without any (first the ones with enemies), more
        // enemies than units, more enemy health than the units there wear down in kHorizon
        // seconds, or an enemy standing in reach of the units that none of them can answer.
        // Closest enemy first.
        constexpr float kHorizon = 20;
        struct Need {
            float nearest;
            int lane;
            float reach;  // range a new unit needs (design pixels), 0 when any will do
            bool empty;   // the lane has no unit: the cheapest card covers it
        };
        std::vector<Need> needs;
        int emptyLanes = 0;
        for (int lane = 1; lane <= level.NumberOfLanes; ++lane) {
            float nearest = std::numeric_limits<float>::infinity();
            int enemies = 0, units = 0, shooters = 0;
            float health = 0, power = 0;
            bool standing = false;
            lanes.ForEachCharacterInLaneByTag(lane, "Enemy", [&](engine::GameObject* e) {
                auto* ec = e->GetComponent<game::EnemyController>();
                if (!ec) return;
                nearest = std::min(nearest, e->transform()->position().x);
                standing |= ec->status.IsCanAttack;
                // A jammer never walks up to the units: only a unit that reaches it helps.
                if (ec->enemyID == "09") return;
                ++enemies;
                health += std::max(ec->status.CurrentHealth, 0.0f);
            });
            lanes.ForEachCharacterInLaneByTag(lane, "Unit", [&](engine::GameObject* u) {
                auto* uc = u->GetComponent<game::UnitController>();
                if (!uc || uc->action.Dead) return;
                ++units;
                shooters += uc->status.IsCanShoot ? 1 : 0;
                power += Dps(uc->data);
            });
            emptyLanes += units == 0 ? 1 : 0;
            if (units == 0 || enemies > units || health > power * kHorizon)
                needs.push_back({nearest, lane, 0, units == 0});
            else if (standing && shooters == 0)
                needs.push_back(
                    {nearest, lane, (nearest - b_.Slot(lane, 1)->transform()->position().x) * 100 + 20, false});
        }
        std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& c) { return a.nearest < c.nearest; });
        const int cheapest = CheapestCard();
        for (const Need& need : needs) {
            // An empty lane takes the cheapest card that reaches far enough; another lane the
            // strongest one that leaves the gold to cover the lanes still empty.
            const int reserve = need.empty ? 0 : cheapest * emptyLanes;
            game::UnitSelect* best = nullptr;
            for (engine::Transform* t : CardGrid()->transform()->children()) {
                auto* card = t->gameObject()->GetComponent<game::UnitSelect>();
                if (!card || card->isLock || !card->isCanSelect || battle.gold < card->unitData.Price + reserve)
                    continue;
                if (card->unitData.Range < need.reach) continue;
                const bool better = !best || (need.empty ? card->unitData.Price < best->unitData.Price
                                                         : Dps(card->unitData) > Dps(best->unitData));
                if (better) best = card;
            }
            if (!best) continue;
            for (int p = 1; p <= level.NumberOfPositionsCanBuildUnitInLane; ++p) {
                engine::GameObject* slot = b_.Slot(need.lane, p);
                // A unit behind the enemy's back is never attacked and never holds it up.
                if (lanes.UnitAtPosition(slot) || slot->transform()->position().x > need.nearest - 0.5f) continue;
                b_.Drag(b_.ScreenOf(best->gameObject()), b_.ScreenOf(slot));
                return true;
            }
        }
        return false;
    }

    // The row of unit cards, looked up once: the gameplay tree below it holds every unit, enemy
    // and bullet.
    engine::GameObject* CardGrid() {
        if (!cardGrid_.get())
            cardGrid_ = engine::Ref<engine::GameObject>::From(
                game::Master::GetChildByName(b_.driver().gameplayRoot.get(), "UnitSelectGrid"));
        return cardGrid_.get();
    }

    int CheapestCard() {
        int cheapest = std::numeric_limits<int>::max();
        for (engine::Transform* t : CardGrid()->transform()->children())
            if (auto* card = t->gameObject()->GetComponent<game::UnitSelect>(); card && !card->isLock)
                cheapest = std::min(cheapest, card->unitData.Price);
        return cheapest;
    }

    // Holds a finger on a unit offering its level-up when the price leaves enough gold for the
    // cheapest card and no lane lacks a unit right now.
    void StartLevelUp() {
        auto& battle = b_.driver();
        for (game::UnitController* u : Units()) {
            if (!u->status.IsCanUpgrade || u->status.IsUpgraded || u->status.IsFreezing) continue;
            if (static_cast<float>(battle.gold) <
                2.0f * static_cast<float>(u->data.Price) + static_cast<float>(CheapestCard()))
                continue;
            if (engine::ui::EventSystem::HitTest(BodyOf(u))) continue;
            holding_ = engine::Ref<game::UnitController>::From(u);
            holdAt_ = BodyOf(u);
            holdFrames_ = 0;
            b_.tw().PointerDown(holdAt_);
            return;
        }
    }
    // True while a hold goes on; lets go once the unit levelled up, died, or too long passed.
    bool Holding() {
        if (!holding_.get() && holdFrames_ < 0) return false;
        holdFrames_ += 12;
        game::UnitController* u = holding_.get();
        const bool done = !u || u->action.Dead || u->status.IsUpgraded || holdFrames_ > 150;
        if (!done) return true;
        if (u && u->status.IsUpgraded) ++tally_->levelUps;
        b_.tw().PointerUp(holdAt_);
        b_.tw().Step(1);
        holding_ = {};
        holdFrames_ = -1;
        return true;
    }

    // ---- skills ----

    game::SkillSelect* ReadySkill(const char* id) {
        engine::Ref<game::SkillSelect>& ref = skillCards_[id];
        if (!ref.get())
            if (engine::GameObject* go =
                    game::Master::GetChildByName(b_.driver().gameplayRoot.get(), std::string("SkillSelect_") + id))
                ref = engine::Ref<game::SkillSelect>::From(go->GetComponentInChildren<game::SkillSelect>(true));
        game::SkillSelect* card = ref.get();
        if (!card || card->isLock || !card->isCanSelect || card->isCountingdown || card->isSelected) return nullptr;
        return card;
    }
    // Drags the card to `to`; true when the skill took effect (the card cools down).
    bool Fire(game::SkillSelect* card, engine::Vec2 to) {
        b_.Drag(b_.ScreenOf(card->gameObject()), to);
        return card->isCountingdown;
    }

    void UseSkills() {
        if (game::SkillSelect* c = ReadySkill("02")) Freeze(c);
        if (game::SkillSelect* c = ReadySkill("03")) AirStrike(c);
        if (game::SkillSelect* c = ReadySkill("01")) Mine(c);
    }

    // The rightmost free slot left of the enemy nearest to the units, within four units of it.
    void Mine(game::SkillSelect* card) {
        const int slots = b_.level().currentLevelData.NumberOfPositionsCanBuildUnitInLane;
        engine::GameObject* best = nullptr;
        float bestX = std::numeric_limits<float>::infinity();
        for (int lane = 1; lane <= Lanes(); ++lane) {
            const auto foes = FoesIn(lane);
            if (foes.empty() || foes.front().at.x >= bestX) continue;
            const float front = foes.front().at.x;
            for (int p = slots; p >= 1; --p) {
                engine::GameObject* slot = b_.Slot(lane, p);
                const float x = slot->transform()->position().x;
                if (b_.lanes().UnitAtPosition(slot) || x > front - 0.6f) continue;
                if (front - x < 4.0f) best = slot, bestX = front;
                break;
            }
        }
        if (best && Fire(card, b_.ScreenOf(best))) ++tally_->mines;
    }

    // A jammer that blocks the cards first; else the knot of enemies (frost-proof ones left out)
    // that one circle holds the most of, when it holds two or more or one is biting a unit.
    void Freeze(game::SkillSelect* card) {
        constexpr float kSpan = 0.7f;  // the circle's radius plus the width of an enemy's body
        engine::Vec3 aim{};
        int bestCount = 0;
        for (int lane = 1; lane <= Lanes(); ++lane) {
            const auto foes = FoesIn(lane);
            for (size_t i = 0; i < foes.size(); ++i) {
                const Foe& f = foes[i];
                if (f.ec->enemyID == "03" || f.ec->status.IsFreezing) continue;
                int count = 0;
                bool biting = false;
                for (size_t k = i; k < foes.size() && foes[k].at.x <= f.at.x + kSpan; ++k)
                    if (foes[k].ec->enemyID != "03" && !foes[k].ec->status.IsFreezing) {
                        ++count;
                        biting |= foes[k].ec->status.IsCanAttack;
                    }
                if (f.ec->enemyID == "09" && f.ec->status.IsCanAttack) count += 100;
                else if (count < 2 && !biting) continue;
                if (count > bestCount) bestCount = count, aim = f.at + engine::Vec3{kSpan / 2, 0.48f, 0};
            }
        }
        if (bestCount > 0 && Fire(card, Screen(aim))) ++tally_->freezes;
    }

    // The lane stretch the rockets cover that holds the most enemies: three or more, or fewer when
    // one is a jammer or a boss or the front one is biting a unit.
    void AirStrike(game::SkillSelect* card) {
        // With the marker at x, the rockets land from about x - 0.9 to x + 3.1 (world units); the
        // enemies walk on a little while the airplane comes, so aim half a unit short.
        constexpr float kStretch = 3.5f, kLead = 0.4f;
        engine::Vec3 aim{};
        int best = 0;
        for (int lane = 1; lane <= Lanes(); ++lane) {
            const auto foes = FoesIn(lane);
            for (size_t i = 0; i < foes.size(); ++i) {
                int count = 0;
                bool urgent = false;
                for (size_t k = i; k < foes.size() && foes[k].at.x <= foes[i].at.x + kStretch; ++k) {
                    ++count;
                    const std::string& id = foes[k].ec->enemyID;
                    urgent |=
                        id == "08" || (id == "09" && foes[k].ec->status.IsCanAttack) || foes[k].ec->status.IsCanAttack;
                }
                const int score = count >= 3 || urgent ? count : 0;
                if (score > best) best = score, aim = foes[i].at + engine::Vec3{kLead, 0.2f, 0};
            }
        }
        if (best > 0 && Fire(card, Screen(aim))) ++tally_->airStrikes;
    }

    Battle& b_;
    LevelResult own_;
    engine::Ref<engine::GameObject> cardGrid_;
    std::map<std::string, engine::Ref<game::SkillSelect>> skillCards_;
    LevelResult* tally_;
    engine::Ref<game::UnitController> holding_;
    engine::Vec2 holdAt_{};
    int holdFrames_ = -1;
};

// Plays `level` with the bot (or, with `idle`, with nobody) until the result dialog opens.
inline LevelResult PlayLevel(int level, bool idle, double maxSeconds = 900) {
    LevelResult r;
    r.level = level;
    Battle b(level, 1, level - 1, [&](game::LevelDataController&) {
        if (!idle) BuyUpgradesFor(level);
    });
    Bot bot(b, &r);
    const auto limit = static_cast<std::int64_t>(maxSeconds * 60);
    const auto wall0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    while (!b.Result() && b.frame() < limit) {
        if (!idle && b.frame() % 12 == 0) bot.Act();
        b.tw().Step(1);
    }
    r.playCpuSeconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    r.playWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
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
                if (auto rec = game::Master::EnemyData->UpgradeEnemy(e.EnemyID.value_or(""), level - 1))
                    health += rec->Health;
        }
    return seconds > 0 ? health / data.NumberOfLanes / seconds : 0;
}

}  // namespace battletest
