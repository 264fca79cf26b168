/*
 * Runs the player's wallet against a settable clock and an empty store, and checks how energy,
 * gems and stars change, what is saved and which quests move. A test first fills the stored keys,
 * then adds the wallet, then steps a frame in which the time away is turned into energy; the keys
 * must be there before the wallet is added. Two times are at work: `now` only dates leaving and
 * returning, while the stepped world time drives the one-second ticks of the energy countdown.
 */
#include "game/shell/StatsController.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/QuestDataController.h"

namespace game {
namespace {
using namespace std::chrono;
using LocalTime = StatsController::LocalTime;

// Turns the date into days since the epoch and adds the time of day as durations, so the time zone
// of the machine plays no part.
LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return LocalTime{local_days{year{y} / month{mo} / day{d}}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}};
}

// Reads the stored key itself, so it works with or without a quest controller. A quest that has
// never moved has no key and reads as 0.
int QuestProgress(const std::string& id) { return engine::Prefs::GetInt("CurrentProgressValueQuest_" + id, 0); }

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads `now` at each call, so a test moves the time simply by assigning to it,
        // even after the wallet exists.
        StatsController::SetClock([this] { return now; });
        Fresh();
    }
    void TearDown() override {
        world.reset();
        // The clock lambda points into this fixture, so it must be replaced before the fixture
        // goes; otherwise a later call would read a dead object.
        StatsController::SetClock({});
    }
    // A new world with an empty data folder (the old one is gone first).
    engine::testing::TestWorld& Fresh() {
        world.reset();
        world.emplace();
        return *world;
    }

    // Stored state of a player who left at `left` with `countdown` seconds on the energy clock.
    void LeftAt(LocalTime left, int countdown, int energy) {
        // The text holds whole seconds only, so any fraction in `left` is lost here.
        engine::Prefs::SetString("lastTimeInGame", StatsController::FormatLocalTime(left));
        engine::Prefs::SetInt("lastTimeRemainingEnergy", countdown);
        engine::Prefs::SetInt("Energy", energy);
        engine::Prefs::Save();
    }
    // A wallet on a fresh object; Start (the credit for time away) runs in the first frame.
    StatsController* Start() {
        auto* go = engine::GameObject::Create("Stats");
        auto* stats = go->AddComponent<StatsController>();
        world->Step();
        return stats;
    }

    std::optional<engine::testing::TestWorld> world;
    LocalTime now = At(2024, 3, 10, 12, 0, 0);
};

TEST_F(StatsTest, EnergyPriceAndIntervalGrowWithProgress) {
    struct Row {
        int lastLevel, gemPerEnergy, minuteFill;
    };
    // Price and interval do not move in step: from level 17 to 20 the price rises from 17 to 19
    // gems while the interval stays at 9 minutes.
    const Row rows[] = {{0, 10, 5},  {1, 10, 5},  {3, 11, 5},   {6, 12, 6},   {10, 14, 7}, {14, 16, 8},
                        {17, 17, 9}, {20, 19, 9}, {30, 28, 14}, {40, 39, 19}, {50, 55, 27}};
    for (const Row& r : rows) {
        EXPECT_EQ(StatsController::GemPerEnergyAt(r.lastLevel), r.gemPerEnergy) << "lastLevel " << r.lastLevel;
        EXPECT_EQ(StatsController::MinuteFillPerEnergyAt(r.lastLevel), r.minuteFill) << "lastLevel " << r.lastLevel;
    }
    // The live values follow the stored progress.
    engine::Prefs::SetInt("LastLevel", 14);
    StatsController* stats = Start();
    EXPECT_EQ(stats->GemPerEnergy(), 16);
    EXPECT_EQ(stats->minuteFillPerEnergy(), 8);
}

TEST_F(StatsTest, TimeAwayBecomesEnergyAndCountdown) {
    struct Case {
        const char* what;
        int awaySeconds, energyBefore, countdownBefore, energyAfter, countdownAfter;
    };
    // With no progress stored the interval is 5 minutes. Whole intervals become points, and the
    // leftover minutes and seconds come off the countdown: 3725 s is 12 intervals and 125 s, so
    // energy stops at 5 and the countdown goes from 200 to 75. When the clock was set back only
    // the seconds part counts: -90 s is -1 min -30 s, which gives 100 + 30 = 130, and a full hour
    // back changes nothing.
    const Case cases[] = {
        {"30 s away", 30, 2, 100, 2, 70},
        {"20 s away, past the countdown", 20, 2, 10, 2, -10},
        {"62 min away, capped at the ceiling", 3725, 0, 200, 5, 75},
        {"10 min away gives two points", 600, 1, 140, 3, 140},
        {"59 s away is no whole minute", 59, 1, 100, 1, 41},
        {"clock set back by 90 s", -90, 3, 100, 3, 130},
        {"clock set back by an hour", -3600, 3, 100, 3, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TestWorld& local = Fresh();
        // A negative `awaySeconds` puts the return before the stored leaving time, as when the
        // player sets the clock back.
        now = At(2024, 3, 10, 12, 0, 0) + seconds{c.awaySeconds};
        LeftAt(At(2024, 3, 10, 12, 0, 0), c.countdownBefore, c.energyBefore);
        auto* stats = engine::GameObject::Create("Stats")->AddComponent<StatsController>();
        local.Step();
        EXPECT_EQ(stats->Energy(), c.energyAfter);
        EXPECT_EQ(stats->timeRemainingCountdownEnergy, c.countdownAfter);
        EXPECT_EQ(engine::Prefs::GetInt("Energy"), c.energyAfter);
    }
}

TEST_F(StatsTest, CreditOnAStoredEnergyAboveTheCeilingOnlyCapsIt) {
    // A credit never lowers the meter, so it is no spending for quest "10", with or without gain.
    struct Case {
        const char* what;
        int awaySeconds;
    };
    const Case cases[] = {{"no whole interval", 30}, {"two intervals", 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TestWorld& local = Fresh();
        now = At(2024, 3, 10, 12, 0, 0) + seconds{c.awaySeconds};
        // The stored 9 is above the ceiling of 5. With no gain it becomes 5, and with two points 9
        // + 2 = 11 becomes 5 as well. Were that drop counted as spending, quest "10" would show 4.
        LeftAt(At(2024, 3, 10, 12, 0, 0), 100, 9);
        auto* stats = engine::GameObject::Create("Stats")->AddComponent<StatsController>();
        local.Step();
        EXPECT_EQ(stats->Energy(), 5);
        EXPECT_EQ(engine::Prefs::GetInt("Energy"), 5);
        EXPECT_EQ(QuestProgress("10"), 0);
    }
}

TEST_F(StatsTest, SubSecondAbsenceIsTruncatedTowardZero) {
    LeftAt(At(2024, 3, 10, 12, 0, 0), 50, 2);
    // 59,999 ms count as 59 whole seconds, which leaves -9. Rounding up to a minute would leave
    // -10 instead.
    now = At(2024, 3, 10, 12, 0, 0) + milliseconds{59999};
    StatsController* stats = Start();
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 50 - 59);
}

TEST_F(StatsTest, FirstRunFillsEnergyAndFirstTickStartsTheCountdown) {
    StatsController* stats = Start();
    EXPECT_EQ(stats->Energy(), 5);
    EXPECT_EQ(engine::Prefs::GetInt("Energy"), 5);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 0);
    // 1.1 s covers exactly one tick. It finds the countdown at 0 and sets it to the full interval
    // of 300 s; the energy is already full, so no point is added.
    world->StepSeconds(1.1);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 5 * 60);
}

TEST_F(StatsTest, UnreadableLeavingTimeGivesNoCreditAndKeepsTheCountdown) {
    // Each text breaks a different rule: no date at all, month 13, February 30, a T instead of the
    // space, hour 24 and a one-digit month. A lenient reading of the January texts would put them
    // weeks before `now` and fill the energy to 5.
    const char* texts[] = {"yesterday",           "2024-13-01 10:00:00", "2024-02-30 10:00:00",
                           "2024-01-01T10:00:00", "2024-01-01 24:00:00", "2024-1-01 10:00:00"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        engine::testing::TestWorld& local = Fresh();
        engine::Prefs::SetString("lastTimeInGame", text);
        engine::Prefs::SetInt("lastTimeRemainingEnergy", 120);
        engine::Prefs::SetInt("Energy", 2);
        auto* stats = engine::GameObject::Create("Stats")->AddComponent<StatsController>();
        local.Step();
        EXPECT_EQ(stats->Energy(), 2);
        EXPECT_EQ(stats->timeRemainingCountdownEnergy, 120);
        EXPECT_TRUE(local.LogContains("lastTimeInGame unreadable"));
    }
}

TEST_F(StatsTest, CountdownTicksOnceASecondOfRealTimeAndRefillsOnePoint) {
    LeftAt(now, 3, 2);
    StatsController* stats = Start();
    ASSERT_EQ(stats->timeRemainingCountdownEnergy, 3);
    world->world().SetTimeScale(0);  // a paused battle does not stop the energy clock
    // The first 1.5 s place each check about half a second away from a tick, so a frame more or
    // less cannot change the result. The ticks go 3, 2, 1, and the third one reaches zero, adds
    // the point and sets 300 at once; the fourth gives 299.
    world->StepSeconds(1.5);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 2);
    EXPECT_EQ(stats->Energy(), 2);
    world->StepSeconds(1.0);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 1);
    world->StepSeconds(1.0);
    EXPECT_EQ(stats->Energy(), 3);
    EXPECT_EQ(engine::Prefs::GetInt("Energy"), 3);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 300);
    world->StepSeconds(1.0);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 299);
}

TEST_F(StatsTest, OverdueCountdownAddsAPointOnTheNextTick) {
    LeftAt(At(2024, 3, 10, 11, 59, 40), 10, 2);  // 20 s away with 10 s left
    StatsController* stats = Start();
    ASSERT_EQ(stats->timeRemainingCountdownEnergy, -10);
    // The tick finds the countdown below zero, adds a single point and starts a full interval. The
    // 10 overdue seconds are not taken off the new one, or it would stand at 290.
    world->StepSeconds(1.2);
    EXPECT_EQ(stats->Energy(), 3);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 300);
}

TEST_F(StatsTest, FullEnergyKeepsRestartingTheCountdown) {
    LeftAt(now, 40, 5);
    StatsController* stats = Start();
    world->StepSeconds(1.2);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 300);
    world->StepSeconds(1.0);
    // Still 300 and not 299: while the energy is full each tick sets the whole interval again, so
    // a point spent later has a full wait ahead of it.
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 300);
    EXPECT_EQ(stats->Energy(), 5);
}

TEST_F(StatsTest, PauseStoresTheMomentAndResumeCreditsTheAbsence) {
    LeftAt(now, 100, 1);
    StatsController* stats = Start();
    stats->timeRemainingCountdownEnergy = 100;
    world->world().SendApplicationPause(true);
    EXPECT_EQ(engine::Prefs::GetString("lastTimeInGame"), "2024-03-10 12:00:00");
    EXPECT_EQ(engine::Prefs::GetInt("lastTimeRemainingEnergy"), 100);
    now += minutes{11} + seconds{30};  // two intervals of 5 min and 1 min 30 s
    // Resuming credits the same wallet from the two keys written at the pause, by the same sums as
    // a fresh start: 690 s is two points and 90 s off the countdown, which leaves 10.
    world->world().SendApplicationPause(false);
    EXPECT_EQ(stats->Energy(), 3);
    EXPECT_EQ(stats->timeRemainingCountdownEnergy, 100 - 30 - 60);
    now += seconds{5};
    world->world().SendApplicationQuit();
    // Quitting stores the moment anew: 12:00:00 plus 11 min 30 s plus 5 s.
    EXPECT_EQ(engine::Prefs::GetString("lastTimeInGame"), "2024-03-10 12:11:35");
}

TEST_F(StatsTest, GainsAndSpendingFeedTheirQuests) {
    StatsController* stats = Start();  // first run: energy 5, which is no spending
    EXPECT_EQ(QuestProgress("10"), 0);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* quest;
        int progress;
    };
    // The steps build on each other, so their order matters. Gems may go below zero, so the rise
    // from -3 to 2 counts as 5 and brings quest "08" to 10. Energy is held between 0 and 5:
    // setting 7 stores 5, so the next step down to 4 spends one point (2 + 1 = 3), and going from
    // 4 to -2 stops at 0 and spends four (3 + 4 = 7).
    const Step steps[] = {
        {"gems rise by 5", [&] { stats->SetGem(5); }, "08", 5},
        {"gems set to the same", [&] { stats->SetGem(5); }, "08", 5},
        {"gems fall below zero", [&] { stats->SetGem(-3); }, "08", 5},
        {"gems rise from -3 to 2", [&] { stats->SetGem(2); }, "08", 10},
        {"stars rise by 150", [&] { stats->SetStar(150); }, "09", 150},
        {"stars fall", [&] { stats->SetStar(0); }, "09", 150},
        {"energy 5 -> 3", [&] { stats->SetEnergy(3); }, "10", 2},
        {"energy above the ceiling", [&] { stats->SetEnergy(7); }, "10", 2},
        {"energy 5 -> 4", [&] { stats->SetEnergy(4); }, "10", 3},
        {"energy 4 -> -2 spends only 4", [&] { stats->SetEnergy(-2); }, "10", 7},
        {"energy 0 -> -1 spends nothing", [&] { stats->SetEnergy(-1); }, "10", 7},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(QuestProgress(s.quest), s.progress) << s.what;
    }
    EXPECT_EQ(stats->Gem(), 2);
    EXPECT_EQ(stats->Energy(), 0);
}

TEST_F(StatsTest, QuestProgressGoesThroughTheLiveQuestController) {
    // With a quest controller registered the same keys move.
    StatsController* stats = Start();
    auto* quests = engine::GameObject::Create("Quests")->AddComponent<QuestDataController>();
    // The slot must hold this controller before the gems change, or the test would only repeat the
    // path that works without one.
    ASSERT_TRUE(Master::IsLive(Master::QuestData));
    ASSERT_EQ(Master::QuestData.get(), quests);
    stats->SetGem(40);
    EXPECT_EQ(QuestProgress("08"), 40);
}

TEST_F(StatsTest, EveryChangeRewritesTheSixWalletKeys) {
    // The stored ceiling of 9 is not taken over: the wallet reports 5 and writes 5 back. The
    // rating flag below counts as set for a stored 2, not just for 1.
    engine::Prefs::SetInt("MaxEnergy", 9);
    engine::Prefs::SetInt("Gem", 7);
    engine::Prefs::SetInt("isClickedRating", 2);
    StatsController* stats = Start();
    EXPECT_EQ(stats->MaxEnergy(), 5);
    EXPECT_TRUE(stats->isClickedRating);
    // With the store emptied, the keys found below can only come from the one SetTimesPlay call,
    // written from the values the wallet holds in memory. That is how Gem is 7 again.
    engine::Prefs::DeleteAll();
    stats->SetTimesPlay(3);
    world->ReloadPrefs();  // the file on disk, not the memory copy
    // The default of -1 tells a missing key from a stored 0, which Star and TimesLevelComplete
    // really hold.
    EXPECT_EQ(engine::Prefs::GetInt("Gem", -1), 7);
    EXPECT_EQ(engine::Prefs::GetInt("Star", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Energy", -1), 5);
    EXPECT_EQ(engine::Prefs::GetInt("MaxEnergy", -1), 5);
    EXPECT_EQ(engine::Prefs::GetInt("TimesPlay", -1), 3);
    EXPECT_EQ(engine::Prefs::GetInt("TimesLevelComplete", -1), 0);
}

TEST_F(StatsTest, SecondWalletLeavesTheSlotButReadsTheStore) {
    engine::Prefs::SetInt("Star", 321);
    StatsController* first = Start();
    auto* second = engine::GameObject::Create("Stats2")->AddComponent<StatsController>();
    EXPECT_EQ(Master::Stats.get(), first);
    // Read without a step in between: the stored values are there as soon as the component is
    // added, before the first frame credits any time away.
    EXPECT_EQ(second->Star(), 321);
    engine::Object::Destroy(first->gameObject());
    world->Step();
    auto* third = engine::GameObject::Create("Stats3")->AddComponent<StatsController>();
    // The second wallet is still alive but does not move up into the slot when the first one goes;
    // the next wallet added takes it.
    EXPECT_EQ(Master::Stats.get(), third);
}

TEST_F(StatsTest, LocalTimeTextRoundTrips) {
    const LocalTime t = At(2031, 12, 31, 23, 59, 58);
    EXPECT_EQ(StatsController::FormatLocalTime(t), "2031-12-31 23:59:58");
    EXPECT_EQ(StatsController::ParseLocalTime("2031-12-31 23:59:58"), t);
    // 2024 is a leap year and 2023 is not, so February 29 is read in one and refused in the other.
    // The leading space is refused too: the text must match the format from its first character.
    EXPECT_EQ(StatsController::ParseLocalTime("2024-02-29 00:00:00"), At(2024, 2, 29, 0, 0, 0));
    EXPECT_FALSE(StatsController::ParseLocalTime("2023-02-29 00:00:00"));
    EXPECT_FALSE(StatsController::ParseLocalTime(" 2024-02-28 00:00:00"));
}

}  // namespace
}  // namespace game
