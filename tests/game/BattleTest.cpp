// The battle played through the real "Play" scene by a scripted player.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "game/shell/AudioController.h"

#include "tests/game/CloseAnnouncements.h"

#include "BattleFixture.h"
#include "engine/Resources.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/RewardController.h"
#include "game/battle/UnitController.h"

using battletest::Battle;
using battletest::Outcome;
using battletest::Placement;
using game::Master;

namespace {
// The level title leaves the screen after 1.77 s; the cards answer from then on.
const std::vector<Placement> kFirstUnitOnEachLane{{130, "01", 1, 1}, {300, "01", 2, 1}};

int Units(Battle& b) {
    int n = 0;
    for (engine::Transform* t : b.driver().unitsRoot->transform()->children())
        if (t->gameObject()->GetComponent<game::UnitController>() && !t->gameObject()->destroyPending()) ++n;
    return n;
}
}  // namespace

// ---- level 1 from the first wave to the result ----

TEST(BattleLevel1, NothingPlacedIsLostWhenTheFirstEnemyLeaves) {
    Battle b(1);
    std::int64_t escapedAt = -1;
    while (b.frame() < 200 * 60 && !b.Result()) {
        b.tw().Step(1);
        if (escapedAt < 0 && b.driver().zombiesEscaped > 0) {
            escapedAt = b.frame();
            EXPECT_TRUE(Master::isLevelComplete) << "the escape ends the battle at once";
            EXPECT_FALSE(Master::isGameStart);
        }
    }
    ASSERT_NE(b.Result(), nullptr);
    ASSERT_GE(escapedAt, 0);
    EXPECT_EQ(b.driver().zombiesEscaped, 1);
    EXPECT_FALSE(b.Result()->victory());
    EXPECT_EQ(b.Result()->starCount(), 0);
    // The result dialog opens 2 s of game time after the escape.
    EXPECT_NEAR(static_cast<double>(b.frame() - escapedAt), 120, 2);
    // Nothing is paid and no progress is made.
    EXPECT_EQ(Master::LevelData->lastLevel, 0);
    EXPECT_EQ(Master::Stats->Star(), 0);
}

TEST(BattleLevel1, FirstUnitOnEachLaneWinsWithThreeStars) {
    Battle b(1);
    const int goldAtStart = b.driver().gold;
    Outcome o = b.Play(kFirstUnitOnEachLane);
    ASSERT_TRUE(o.finished);
    EXPECT_TRUE(o.victory);
    EXPECT_EQ(o.stars, 3);
    EXPECT_EQ(o.unitsDead, 0);
    EXPECT_EQ(o.zombiesEscaped, 0);
    EXPECT_EQ(Units(b), 2);
    EXPECT_EQ(b.level().totalSequenceIndex, b.level().totalSequences);
    // Two placements of price 50 from 100 gold, then the passive gold of the running battle.
    EXPECT_GT(o.gold, goldAtStart - 100);
    EXPECT_EQ(Master::LevelData->lastLevel, 1);
    EXPECT_EQ(game::LevelDataController::GetStarAtLevel(1), 3);
    EXPECT_EQ(Master::Stats->Star(), 83);
    EXPECT_EQ(Master::Stats->Gem(), 4);
}

TEST(BattleLevel1, SameSeedAndScriptGiveTheSameEnd) {
    // Late placements let enemies come close, so shots, crits and bites all matter.
    const std::vector<Placement> script{{130, "01", 1, 2}, {900, "01", 2, 3}, {1700, "01", 1, 1}};
    Outcome first, second;
    {
        Battle b(1, 7);
        first = b.Play(script);
    }
    {
        Battle b(1, 7);
        second = b.Play(script);
    }
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.victory, second.victory);
    EXPECT_EQ(first.gold, second.gold);
    EXPECT_EQ(first.unitsDead, second.unitsDead);
    EXPECT_EQ(first.zombiesEscaped, second.zombiesEscaped);
    EXPECT_EQ(first.resultFrame, second.resultFrame);
}

TEST(BattleCards, ADropOutsideASlotCancelsWithoutCost) {
    Battle b(1);
    b.tw().Step(130);
    const int gold = b.driver().gold;
    b.Drag(b.ScreenOf(b.Card("01")), {640, 600});
    EXPECT_EQ(b.driver().gold, gold);
    b.tw().Step(1);
    EXPECT_EQ(Units(b), 0);
}

// A card dropped where two slots overlap places one unit on one slot and charges once.
TEST(BattleCards, ADropWhereSlotsOverlapPlacesOneUnitAndChargesOnce) {
    Battle b(1);
    b.tw().Step(130);
    engine::GameObject* a = b.Slot(1, 1);
    engine::GameObject* c = b.Slot(1, 2);
    c->transform()->SetLocalPosition(a->transform()->localPosition() + engine::Vec3{20, 0, 0});
    const int gold = b.driver().gold;
    b.Drag(b.ScreenOf(b.Card("01")), b.ScreenOf(a) + engine::Vec2{12, 0});
    b.tw().Step(1);
    EXPECT_EQ(b.driver().gold, gold - 50);
    EXPECT_EQ(Units(b), 1);
    int slotsHolding = 0;
    for (auto& [slot, unit] : b.lanes().listUnitAtPosition)
        if (unit.get()) ++slotsHolding;
    EXPECT_EQ(slotsHolding, 1);
    EXPECT_EQ(b.lanes().GetCharactersInLaneByTag(1, "Unit").size(), 1u);
}

TEST(BattleCards, ACardCoolsDownAfterAPlacementAndRefusesUntilThen) {
    Battle b(1);
    b.tw().Step(130);
    b.Place("01", 1, 1);
    const int gold = b.driver().gold;
    b.Place("01", 2, 1);  // within the 2 s cooldown
    EXPECT_EQ(b.driver().gold, gold);
    b.tw().StepSeconds(2.2);
    const int later = b.driver().gold;
    b.Place("01", 2, 1);
    EXPECT_LE(b.driver().gold, later - 49);  // one passive gold piece may land during the drag
}

// ---- waves ----

// A wave without sequences between two others: the waves after it still come, and the level
// can be won once everything has spawned.
TEST(BattleWaves, AnEmptyWaveInTheMiddleDoesNotStopTheWavesAfterIt) {
    Battle b(1, 1, -1, [](game::LevelDataController& levels) {
        auto& waves = levels.levelDataCollection.ListLevelData[0].ListWaves;
        waves.insert(waves.begin() + 1, game::LevelDataController::Waves{});
    });
    Outcome o = b.Play(kFirstUnitOnEachLane);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(b.level().totalSequenceIndex, b.level().totalSequences);
    EXPECT_EQ(b.level().totalSequences, 6);
    EXPECT_TRUE(o.victory);
}

TEST(BattleWaves, TheNextWaveWaitsUntilTheFieldIsClear) {
    Battle b(1);
    const int firstWave = static_cast<int>(b.level().currentLevelData.ListWaves[0].ListSequences.size());
    // Nothing placed: the first wave's enemies walk on and nothing kills them.
    while (b.level().totalSequenceIndex < firstWave) b.tw().Step(1);
    b.tw().StepSeconds(20);
    EXPECT_EQ(b.level().totalSequenceIndex, firstWave);
}

// ---- bullets ----

namespace {
// An enemy of kind 01 standing in lane 1, started.
game::EnemyController* AnEnemy(Battle& b) {
    b.tw().Step(5);
    engine::GameObject* enemy = Master::GetEnemyPrefabByID("01").AddChild(b.driver().enemiesRoot.get());
    enemy->transform()->SetLocalPosition({200, 0, 0});
    auto* ec = enemy->GetComponent<game::EnemyController>();
    ec->status.CurrentLane = 1;
    b.tw().Step(2);
    return ec;
}
// A bullet of damage 10 one world unit left of the enemy's body, flying at it.
engine::GameObject* ABulletBefore(Battle& b, const std::string& kind, game::EnemyController* target, bool crit) {
    engine::GameObject* bullet = game::Prefab{"Prefabs/Bullets/" + kind}.AddChild(b.driver().gameplayRoot.get());
    auto* bc = bullet->GetComponent<game::BulletController>();
    bc->damage = 10;
    bc->isCrit = crit;
    bullet->transform()->SetPosition(target->transform()->position() + engine::Vec3{-1.0f, 0.48f, 0});
    return bullet;
}
}  // namespace

// The rifle and rocket rounds (kinds Bullet01 and Bullet07) hurt the first enemy they touch
// with the unit's damage, like every other bullet, and then break.
TEST(BattleBullets, RifleAndRocketRoundsHurtTheEnemyTheyTouch) {
    for (const char* kind : {"Bullet_01", "Bullet_07"}) {
        SCOPED_TRACE(kind);
        Battle b(1);
        game::EnemyController* ec = AnEnemy(b);
        const float health = ec->status.CurrentHealth;
        engine::GameObject* bullet = ABulletBefore(b, kind, ec, false);
        auto bulletRef = engine::Ref<engine::GameObject>::From(bullet);
        b.tw().StepSeconds(0.5);
        EXPECT_FLOAT_EQ(ec->status.CurrentHealth, health - 10);
        b.tw().StepSeconds(1);
        EXPECT_EQ(bulletRef.get(), nullptr) << "the round breaks and goes";
    }
}

TEST(BattleBullets, ACriticalBulletDoublesItsDamage) {
    Battle b(1);
    game::EnemyController* ec = AnEnemy(b);
    const float health = ec->status.CurrentHealth;
    ABulletBefore(b, "Bullet_06", ec, true);
    b.tw().StepSeconds(0.5);
    EXPECT_FLOAT_EQ(ec->status.CurrentHealth, health - 20);
}

// A unit fires the round and the sound of its variant, and switches to the upgraded ones once it
// has levelled up: unit 03 has an upgraded round and sound, unit 02 only an upgraded sound.
TEST(BattleBullets, EachShotUsesTheRoundAndSoundOfTheUnitsVariant) {
    struct Case {
        const char* unit;
        const char* normalRound;
        const char* upgradedRound;
    };
    for (Case c : {Case{"03", "Bullet_03", "Bullet_03_Upgrade"}, Case{"02", "Bullet_02", "Bullet_02"}}) {
        SCOPED_TRACE(c.unit);
        Battle b(1);
        b.tw().Step(5);
        ASSERT_TRUE(Master::IsLive(Master::Audio));
        engine::AudioSource* sounds = Master::Audio->audioSource_OneShot.get();
        ASSERT_NE(sounds, nullptr);
        engine::GameObject* slot = b.Slot(1, 1);
        engine::GameObject* unit = Master::GetUnitPrefabByID(c.unit).AddChild(b.driver().unitsRoot.get());
        unit->transform()->SetPosition(slot->transform()->position());
        b.lanes().SetUnitAtPosition(slot, unit);
        b.lanes().SetCharacterAtLane(unit, 1);
        auto* uc = unit->GetComponent<game::UnitController>();
        uc->status.CurrentLane = 1;
        b.tw().Step(1);
        uc->SetActive(true);
        uc->data.NumberOfAmmoToReload = -1;  // it never has to reload
        engine::GameObject* enemy = Master::GetEnemyPrefabByID("01").AddChild(b.driver().enemiesRoot.get());
        enemy->transform()->SetPosition(unit->transform()->position() + engine::Vec3{1.2f, 0, 0});
        enemy->GetComponent<game::EnemyController>()->status.CurrentLane = 1;
        b.lanes().SetCharacterAtLane(enemy, 1);
        b.tw().Step(1);
        auto* ec = enemy->GetComponent<game::EnemyController>();
        ec->status.CurrentHealth = ec->data.Health = 1e9f;  // neither side falls during the test
        uc->status.CurrentHealth = uc->data.Health = 1e9f;

        // Steps until the unit's next shot; what it fired and what was heard then.
        auto nextShot = [&](std::string& round, std::string& sound) {
            const int before = uc->status.CurrentShoot;
            for (int i = 0; i < 600 && uc->status.CurrentShoot == before; ++i) b.tw().Step(1);
            ASSERT_GT(uc->status.CurrentShoot, before) << "the unit shoots at the enemy in its range";
            sound.clear();  // the shot's sound, heard from the frame of the shot
            for (auto& heard : sounds->playing())
                if (heard.clip.rfind("snd_unitShoot_", 0) == 0) sound = heard.clip;
            b.tw().Step(12);  // a round that leaves a moment after the shot is out by then
            round.clear();
            for (engine::Transform* t : b.driver().gameplayRoot->transform()->children())
                if (t->gameObject()->GetComponent<game::BulletController>()) round = t->gameObject()->name();
        };
        std::string round, sound;
        nextShot(round, sound);
        EXPECT_EQ(round, c.normalRound);
        EXPECT_EQ(sound, std::string("snd_unitShoot_") + c.unit);

        uc->status.IsUpgraded = true;
        b.tw().StepSeconds(1.5);  // the normal rounds and sounds are gone
        nextShot(round, sound);
        EXPECT_EQ(round, c.upgradedRound);
        EXPECT_EQ(sound, std::string("snd_unitShoot_") + c.unit + "_upgraded");
    }
}

// ---- result, stars, rewards ----

TEST(BattleResult, StarsByTheShareOfLostUnits) {
    struct Row {
        int allowed, dead, stars;
    } rows[] = {{5, 0, 3},  {5, 1, 2},  {5, 2, 2},  {5, 3, 1},  {5, 4, 1},  {10, 1, 3}, {10, 2, 2},
                {10, 4, 2}, {10, 5, 1}, {10, 9, 1}, {20, 9, 1}, {20, 3, 3}, {20, 4, 2}, {20, 8, 2}};
    for (const Row& r : rows)
        EXPECT_EQ(game::RewardController::StarsFor(r.dead, r.allowed), r.stars) << r.dead << " of " << r.allowed;
}

TEST(BattleResult, RewardsOfAWonLevel) {
    struct Row {
        int level, stars, starReward, firstGems, replayGems;
    } rows[] = {{1, 1, 63, 3, 1},   {1, 2, 72, 3, 1},     {1, 3, 83, 4, 1},     {10, 1, 148, 5, 1},  {10, 2, 170, 5, 1},
                {10, 3, 196, 6, 1}, {30, 1, 1002, 14, 4}, {30, 2, 1153, 15, 4}, {30, 3, 1326, 17, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level * 10 + r.stars);
        EXPECT_EQ(game::RewardController::StarReward(r.level, r.stars), r.starReward);
        EXPECT_EQ(game::RewardController::GemReward(r.level, r.stars, r.level - 1), r.firstGems);
        EXPECT_EQ(game::RewardController::GemReward(r.level, r.stars, r.level), r.replayGems);
    }
}

// Allowance 5, with the dead counted when the dialog opens: 5 lost is a defeat.
TEST(BattleResult, DefeatWhenTheAllowanceIsLostBeforeTheDialogOpens) {
    Battle b(1);
    b.tw().Step(130);
    b.Place("01", 1, 1);
    b.Place("01", 2, 1);
    while (!Master::isLevelComplete && b.frame() < 300 * 60) b.tw().Step(1);
    ASSERT_TRUE(Master::isLevelComplete);
    b.driver().unitsDead = b.level().currentLevelData.NumberOfUnitsAllowedDead;  // lost in the 2 s
    while (!b.Result() && b.frame() < 400 * 60) b.tw().Step(1);
    ASSERT_NE(b.Result(), nullptr);
    EXPECT_FALSE(b.Result()->victory());
    EXPECT_EQ(Master::LevelData->lastLevel, 0);
}

TEST(BattleResult, AReplayOfAClearedLevelPaysReplayGemsAndStoresTheNewStars) {
    Battle b(1, 1, 1);
    game::LevelDataController::SetStarAtLevel(1, 3);
    Outcome o = b.Play(kFirstUnitOnEachLane);
    ASSERT_TRUE(o.victory);
    EXPECT_EQ(Master::Stats->Gem(), 1);
    EXPECT_EQ(Master::Stats->Star(), 83);
}

TEST(BattleResult, TheButtonsWorkOnlyOnceTheyHaveSlidIn) {
    Battle b(1);
    Outcome o = b.Play(kFirstUnitOnEachLane);
    ASSERT_TRUE(o.finished);
    game::LevelCompleteDialog* d = b.Result();
    d->MenuButton_OnClick();  // still presenting
    b.tw().Step(1);
    EXPECT_EQ(b.Result(), d);
    b.tw().StepUntil(
        [&] {
            game::testing::CloseAnnouncements();
            return d->canClick();
        },
        600);
    EXPECT_TRUE(d->canClick());
}

// ---- exits ----

// A second tap on an exit while the doors close does nothing: one scene load, one energy.
TEST(BattleExits, ASecondTapWhileTheDoorsCloseDoesNothing) {
    Battle b(1);
    Outcome o = b.Play(kFirstUnitOnEachLane);
    ASSERT_TRUE(o.finished);
    game::LevelCompleteDialog* d = b.Result();
    ASSERT_TRUE(b.tw().StepUntil(
        [&] {
            game::testing::CloseAnnouncements();
            return d->canClick();
        },
        600));
    const int energy = Master::Stats->Energy();
    d->NextButton_OnClick();
    d->NextButton_OnClick();
    b.tw().StepSeconds(0.3);
    if (Master::IsLive(Master::Gameplay)) {
        Master::Gameplay->GoToNextLevel();  // the driver refuses a second exit as well
        Master::Gameplay->ReplayGame();
        Master::Gameplay->GoToMenu();
    }
    b.tw().StepSeconds(3);
    EXPECT_EQ(Master::LevelData->currentLevel, 2);
    EXPECT_EQ(Master::Stats->Energy(), energy - 1);
    EXPECT_EQ(b.tw().world().activeScene(), "Play");
    EXPECT_EQ(Master::Stats->TimesPlay(), 2);
}

// ---- time ----

// Pausing (time scale 0) freezes gold, the end test and the 2 s before the result.
TEST(BattleTime, PauseFreezesGoldTheEndTestAndTheResultDelay) {
    Battle b(1);
    b.tw().StepSeconds(5);
    ASSERT_TRUE(Master::isGameStart);
    engine::World& w = b.tw().world();
    w.SetTimeScale(0);
    const int gold = b.driver().gold;
    b.driver().unitsDead = b.level().currentLevelData.NumberOfUnitsAllowedDead;
    b.tw().StepSeconds(5);
    EXPECT_EQ(b.driver().gold, gold);
    EXPECT_FALSE(Master::isLevelComplete) << "the end test waits while paused";
    w.SetTimeScale(1);
    b.tw().StepSeconds(1.05);
    EXPECT_TRUE(Master::isLevelComplete);
    w.SetTimeScale(0);
    b.tw().StepSeconds(5);
    EXPECT_EQ(b.Result(), nullptr) << "the 2 s delay waits while paused";
    w.SetTimeScale(1);
    b.tw().StepSeconds(2.1);
    EXPECT_NE(b.Result(), nullptr);
}
