// The battle screen in the real "Play" scene: the head-up display during a scripted battle, the
// new-enemy announcement and its enemy card, the pause dialog, and what pausing holds.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/Tween.h"
#include "engine/ui/UI.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyInfoDialog.h"
#include "game/battle/PauseGameDialog.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/shell/AudioController.h"

using battletest::Battle;
using battletest::Placement;
using game::Master;

namespace {
engine::GameObject* Find(engine::GameObject* root, const char* name) { return Master::GetChildByName(root, name); }

// Presses and releases the pointer on the UI object `name` under `root`, seen by `camera`.
void Press(Battle& b, engine::GameObject* root, const char* name, engine::Camera* camera) {
    engine::GameObject* go = Find(root, name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_NE(camera, nullptr);
    const engine::Vec2 at = camera->WorldToScreenPoint(go->transform()->position());
    b.tw().PointerDown(at);
    b.tw().Step(1);
    b.tw().PointerUp(at);
    b.tw().Step(1);
}

void PressHud(Battle& b, const char* name) {
    Press(b, Master::UIGameplay->uiRoot.get(), name, Master::UIGameplay->camera.get());
}

template <class D>
D* OpenDialog() {
    for (auto& r : game::UIController::Dialog::listDialogShowing)
        if (engine::GameObject* d = r.get())
            if (auto* c = d->GetComponent<D>()) return c;
    return nullptr;
}

template <class D>
void PressInDialog(Battle& b, const char* name) {
    D* d = OpenDialog<D>();
    ASSERT_NE(d, nullptr);
    Press(b, d->gameObject(), name, game::UIController::Dialog::camera.get());
}

game::EnemyController* FirstEnemy(Battle& b) {
    for (engine::Transform* t : b.driver().enemiesRoot->transform()->children())
        if (auto* e = t->gameObject()->GetComponent<game::EnemyController>(); e && !t->gameObject()->destroyPending())
            return e;
    return nullptr;
}

std::string LabelText(const char* name) {
    auto* go = Find(Master::UIGameplay->uiRoot.get(), name);
    auto* l = go ? go->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text : "<none>";
}
}  // namespace

// Gold, losses and the wave bar follow the battle frame by frame while level 1 is played.
TEST(BattleScreen, TheHudFollowsGoldLossesAndWavesDuringABattle) {
    Battle b(1);
    const std::vector<Placement> script{{130, "01", 1, 1}, {300, "01", 2, 1}};
    size_t next = 0;
    float lastProgress = 0;
    int lastGold = b.driver().gold;
    bool sawPartialBar = false;
    while (b.frame() < 400 * 60 && !b.Result()) {
        if (next < script.size() && b.frame() >= script[next].frame) {
            b.Place(script[next].unitID, script[next].lane, script[next].position);
            ++next;
            continue;
        }
        b.tw().Step(1);
        // The label is refreshed in the frame's update; gold paid later in that frame shows next.
        const std::string gold = LabelText("TotalGoldValue");
        ASSERT_TRUE(gold == std::to_string(b.driver().gold) || gold == std::to_string(lastGold)) << gold;
        lastGold = b.driver().gold;
        ASSERT_EQ(LabelText("UnitsDeadValue"), std::to_string(b.driver().unitsDead) + "/" +
                                                   std::to_string(b.level().currentLevelData.NumberOfUnitsAllowedDead));
        const float p = Master::UIGameplay->progressValue();
        ASSERT_GE(p, lastProgress) << "the wave bar never moves down";
        const float target =
            static_cast<float>(b.level().totalSequenceIndex) / static_cast<float>(b.level().totalSequences);
        // It climbs at 0.5 a second of game time and may pass its target by one frame's step.
        ASSERT_LE(p, target + 0.5f / 60 + 1e-4f);
        ASSERT_LE(p - lastProgress, 0.5f / 60 + 1e-4f);
        if (p > 0.05f && p < 0.95f) sawPartialBar = true;
        lastProgress = p;
    }
    ASSERT_NE(b.Result(), nullptr);
    EXPECT_TRUE(sawPartialBar);
    EXPECT_EQ(LabelText("LevelIndexLabel"), "关卡  1");
    // The icon rides the bar from x 165 toward -165.
    engine::GameObject* icon = Find(Master::UIGameplay->uiRoot.get(), "ZombieIcon");
    EXPECT_NEAR(icon->transform()->localPosition().x, 165 - 330 * Master::UIGameplay->progressValue(), 1e-3);
}

// The first enemy of a kind not met before is announced 2.5 s after it appears; the button stays
// for 10 s of game time, and pausing keeps it longer in real time. Pressing it opens the enemy's
// card, which stops the battle until the card has closed.
TEST(BattleScreen, TheNewEnemyIsAnnouncedAndItsCardPausesTheBattle) {
    Battle b(1);
    game::UIControllerGameplay& hud = *Master::UIGameplay;
    while (b.frame() < 60 * 60 && !(hud.newEnemy && hud.newEnemy->activeSelf())) b.tw().Step(1);
    ASSERT_TRUE(hud.newEnemy->activeSelf()) << "level 1 introduces its enemy";
    EXPECT_EQ(hud.announcedEnemyID(), "01");
    auto* card = hud.newEnemy->GetComponent<engine::ui::Texture>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mainTexture(), "Textures/Characters/Enemies/Enemy_01/Card");
    b.tw().StepSeconds(4);
    b.tw().world().SetTimeScale(0);
    b.tw().StepSeconds(8);
    EXPECT_TRUE(hud.newEnemy->activeSelf()) << "paused, the 10 s do not run";
    b.tw().world().SetTimeScale(1);
    b.tw().StepSeconds(2);
    ASSERT_TRUE(hud.newEnemy->activeSelf());

    game::EnemyController* enemy = FirstEnemy(b);
    ASSERT_NE(enemy, nullptr);
    PressHud(b, "NewEnemy");
    auto* info = OpenDialog<game::EnemyInfoDialog>();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(hud.newEnemy->activeSelf());
    EXPECT_TRUE(info->isOpenInGameplay);
    EXPECT_EQ(info->enemyID, "01");
    EXPECT_EQ(info->enemyName->text, info->enemyData.EnemyName);
    EXPECT_EQ(b.tw().world().timeScale(), 0.0f);
    const float x = enemy->transform()->position().x;
    const int gold = b.driver().gold;
    // The parts reach their places 0.4 s after the 0.4 s opening, on real time.
    b.tw().StepSeconds(1);
    EXPECT_TRUE(info->enemyInfo->activeSelf());
    EXPECT_NEAR(info->enemyCard->transform()->position().x, info->pos[0]->transform()->position().x, 1e-3);
    EXPECT_NEAR(info->enemyInfo->transform()->position().x, info->pos[1]->transform()->position().x, 1e-3);
    EXPECT_FLOAT_EQ(info->enemyInfo->GetComponent<engine::ui::Panel>()->alpha, 1);
    EXPECT_EQ(enemy->transform()->position().x, x) << "the battle stands still under the card";
    EXPECT_EQ(b.driver().gold, gold);

    PressInDialog<game::EnemyInfoDialog>(b, "CloseButton");
    EXPECT_EQ(b.tw().world().timeScale(), 0.0f) << "still paused while the card slides away";
    b.tw().StepSeconds(1);
    EXPECT_EQ(OpenDialog<game::EnemyInfoDialog>(), nullptr);
    EXPECT_EQ(b.tw().world().timeScale(), 1.0f);
    b.tw().StepSeconds(1);
    EXPECT_NE(enemy->transform()->position().x, x) << "the battle goes on";
    // Later enemies of the kind already met are not announced again.
    const int spawnedBefore = b.level().totalSequenceIndex;
    bool again = false;
    for (int f = 0; f < 40 * 60 && !b.Result(); ++f) {
        b.tw().Step(1);
        again = again || hud.newEnemy->activeSelf();
    }
    EXPECT_GT(b.level().totalSequenceIndex, spawnedBefore) << "more enemies came";
    EXPECT_FALSE(again);
}

// The stat bars compare an enemy with the strongest of the catalogue; opened from outside the
// battle (one argument) the card pauses nothing.
TEST(BattleScreen, TheEnemyCardBarsAndTheLibraryOpening) {
    Battle b(1);
    b.tw().StepSeconds(3);
    struct Case {
        const char* id;
        float health;
    };
    for (const Case c : {Case{"08", 1.0f}, Case{"01", 60.0f / 1200}}) {
        SCOPED_TRACE(c.id);
        Master::UI->ShowDialog("EnemyInfoDialog", 0.4f, {c.id});
        auto* info = OpenDialog<game::EnemyInfoDialog>();
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->isOpenInGameplay);
        EXPECT_EQ(b.tw().world().timeScale(), 1.0f);
        EXPECT_NEAR(info->statValue(game::EnemyDataController::StatsType::Health), c.health, 1e-4);
        EXPECT_EQ(info->card->mainTexture(), std::string("Textures/Characters/Enemies/Enemy_") + c.id + "/Card");
        for (auto s : {game::EnemyDataController::StatsType::Damage, game::EnemyDataController::StatsType::MoveSpeed,
                       game::EnemyDataController::StatsType::AttackSpeed}) {
            EXPECT_GT(info->statValue(s), 0.0f);
            EXPECT_LE(info->statValue(s), 1.0f);
        }
        b.tw().StepSeconds(1);
        info->Close();
        b.tw().StepSeconds(1);
        EXPECT_EQ(b.tw().world().timeScale(), 1.0f) << "closing the library's card resumes nothing";
    }
    EXPECT_THROW(Master::UI->ShowDialog("EnemyInfoDialog", 0.4f, {"99"}), std::invalid_argument);
}

// The pause button stops every game-time thing (gold, walking enemies, the level title's tweens
// and the battle's delayed calls) until the resume button's closing move has ended.
TEST(BattleScreen, PauseHoldsTimersAndTweensAndResumeRestoresThem) {
    Battle b(1);
    b.tw().StepSeconds(0.33);
    // The level title is sliding in: a tween of game time.
    engine::GameObject* title = Find(Master::UIGameplay->uiRoot.get(), "LevelTitle");
    ASSERT_NE(title, nullptr);
    const int tweens = engine::Tween::Count(title);
    EXPECT_GT(tweens, 0);
    PressHud(b, "PauseButton");
    EXPECT_EQ(b.tw().world().timeScale(), 0.0f);
    ASSERT_NE(OpenDialog<game::PauseGameDialog>(), nullptr);
    const engine::Vec3 at = title->transform()->position();
    b.tw().StepSeconds(5);
    EXPECT_EQ(title->transform()->position().x, at.x) << "the title's move holds";
    EXPECT_FALSE(Master::isGameStart) << "the battle waits for the title";
    PressInDialog<game::PauseGameDialog>(b, "ResumeButton");
    EXPECT_EQ(b.tw().world().timeScale(), 0.0f) << "paused until the dialog has slid away";
    b.tw().StepUntil([&] { return b.tw().world().timeScale() == 1.0f; }, 60);
    EXPECT_EQ(OpenDialog<game::PauseGameDialog>(), nullptr);
    EXPECT_EQ(b.tw().world().timeScale(), 1.0f);
    // The title's 1.77 s went about 0.37 s before the pause; the rest runs after it.
    b.tw().StepSeconds(1.3);
    EXPECT_FALSE(Master::isGameStart);
    b.tw().StepSeconds(0.2);
    EXPECT_TRUE(Master::isGameStart);

    // Later, with enemies walking and gold paid over time.
    while (b.frame() < 60 * 60 && !FirstEnemy(b)) b.tw().Step(1);
    game::EnemyController* enemy = FirstEnemy(b);
    ASSERT_NE(enemy, nullptr);
    b.tw().StepSeconds(1);
    PressHud(b, "PauseButton");
    const float x = enemy->transform()->position().x;
    const int gold = b.driver().gold;
    b.tw().StepSeconds(10);
    EXPECT_EQ(enemy->transform()->position().x, x);
    EXPECT_EQ(b.driver().gold, gold);
    EXPECT_EQ(LabelText("TotalGoldValue"), std::to_string(gold)) << "the HUD is still refreshed";
    PressInDialog<game::PauseGameDialog>(b, "ResumeButton");
    b.tw().StepSeconds(3);
    EXPECT_LT(enemy->transform()->position().x, x) << "the enemy walks on to the left";
    EXPECT_GT(b.driver().gold, gold);
}

TEST(BattleScreen, ThePauseDialogSwitchesSoundAndMusicAndLeavesForTheMenu) {
    Battle b(1);
    b.tw().StepSeconds(3);
    PressHud(b, "PauseButton");
    b.tw().StepSeconds(0.6);
    auto* pause = OpenDialog<game::PauseGameDialog>();
    ASSERT_NE(pause, nullptr);
    auto& audio = *Master::Audio;
    EXPECT_EQ(pause->statusSoundLabel->activeSelf(), audio.isSoundOn);
    EXPECT_EQ(pause->statusMusicLabel->activeSelf(), audio.isBackgroundMusicOn);
    for (const char* button : {"BGSoundButton", "BGMusicButton"}) {
        SCOPED_TRACE(button);
        const bool sound = audio.isSoundOn, music = audio.isBackgroundMusicOn;
        PressInDialog<game::PauseGameDialog>(b, button);
        const bool isSound = std::string(button) == "BGSoundButton";
        EXPECT_EQ(audio.isSoundOn, isSound ? !sound : sound);
        EXPECT_EQ(audio.isBackgroundMusicOn, isSound ? music : !music);
        EXPECT_EQ(pause->statusSoundLabel->activeSelf(), audio.isSoundOn);
        EXPECT_EQ(pause->statusMusicLabel->activeSelf(), audio.isBackgroundMusicOn);
    }
    PressInDialog<game::PauseGameDialog>(b, "MenuButton");
    b.tw().StepSeconds(3);
    EXPECT_EQ(b.tw().world().activeScene(), "Menu");
    EXPECT_EQ(b.tw().world().timeScale(), 1.0f);
}

// A lost unit flashes the counter for 1 s of game time; with two losses within a second the first
// reset already ends the flash and the second sets colour and scale back once more.
TEST(BattleScreen, ALostUnitFlashesTheCounterForOneSecond) {
    Battle b(1);
    b.tw().StepSeconds(2);
    game::UIControllerGameplay& hud = *Master::UIGameplay;
    engine::GameObject* label = Find(hud.uiRoot.get(), "UnitsDeadValue");
    ASSERT_NE(label, nullptr);
    auto tweensOn = [&] {
        int on = 0;
        for (auto* t : label->GetComponents<engine::TweenComponent>()) on += t->enabled() ? 1 : 0;
        return on;
    };
    EXPECT_EQ(tweensOn(), 0) << "off until a unit is lost";
    hud.HightlightUnitDeadLabel();
    b.tw().StepSeconds(0.15);
    EXPECT_EQ(tweensOn(), 2);
    EXPECT_GT(label->transform()->localScale().x, 1.05f);
    EXPECT_LT(hud.unitsDeadLabel->color.g, 0.95f);
    b.tw().StepSeconds(0.35);
    hud.HightlightUnitDeadLabel();
    b.tw().StepSeconds(0.55);
    EXPECT_EQ(tweensOn(), 0) << "1 s after the first loss";
    EXPECT_FLOAT_EQ(label->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(hud.unitsDeadLabel->color.g, 1);
    b.tw().StepSeconds(0.5);
    EXPECT_EQ(tweensOn(), 0);
    EXPECT_FLOAT_EQ(label->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(hud.unitsDeadLabel->color.g, 1);
}
