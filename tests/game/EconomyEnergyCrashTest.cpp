// The energy credit after a session that ends without a clean quit (power loss, kill -9): the
// next start credits only the time since the energy last changed, never the session again.
#include <gtest/gtest.h>

#include <optional>

#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"

namespace game {
namespace {
using namespace std::chrono;
using LocalTime = StatsController::LocalTime;

LocalTime At(int h, int mi, int s) {
    return LocalTime{local_days{2025y / 6 / 1}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}};
}

class EnergyCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        StatsController::SetClock([this] { return now; });
    }
    void TearDown() override { StatsController::SetClock({}); }

    // A file as a clean quit leaves it.
    void QuitCleanlyAt(LocalTime at, int energy, int countdown) {
        engine::Prefs::SetString("lastTimeInGame", StatsController::FormatLocalTime(at));
        engine::Prefs::SetInt("lastTimeRemainingEnergy", countdown);
        engine::Prefs::SetInt("Energy", energy);
        engine::Prefs::Save();
    }
    // A start of the game: a new wallet reads the file and credits the absence in its first frame.
    StatsController* StartGame() {
        go = engine::GameObject::Create("Stats");
        auto* stats = go->AddComponent<StatsController>();
        tw.Step();
        return stats;
    }
    // The process dies: no quit message, and only what reached the disk is left.
    void Crash() {
        engine::Object::Destroy(go);
        tw.Step();
        engine::Prefs::Reload();
    }
    // Wall clock and engine clock move on together, frame by frame.
    void Play(seconds s) {
        const LocalTime from = now;
        const long long frames = s.count() * 60;
        for (long long f = 1; f <= frames; ++f) {
            now = from + milliseconds{f * 1000 / 60};
            tw.Step();
        }
    }

    engine::testing::TestWorld tw;
    engine::GameObject* go = nullptr;
    LocalTime now = At(9, 0, 0);
};

TEST_F(EnergyCrashTest, ACrashedSessionIsNotCreditedAgain) {
    struct Case {
        const char* what;
        int energyAtQuit, countdownAtQuit;
        seconds awayBeforeSession;  // from the clean quit to the session's start
        int spend;                  // energy spent at the session's start (battles)
        seconds played;             // then the session runs this long and dies
        seconds awayAfterCrash;
        int energyAfter, countdownAfter;
    };
    // Interval 5 min (no level completed). Before the mend the second start credited the whole
    // time since the clean quit again (a full bar for the first rows).
    const Case cases[] = {
        {"away an hour, spent all, crash after 2 min, restart at once", 5, 300, hours{1}, 5, seconds{120}, seconds{0},
         0, 180},
        {"spent all, crash after 2 min, 1 min away", 5, 300, hours{3}, 5, seconds{120}, seconds{60}, 0, 120},
        {"spent two, crash after 1 min, 6 min away: one real interval", 5, 300, hours{2}, 2, seconds{60}, seconds{360},
         4, 180},
        {"a point regained in the session, crash 1 min after it", 0, 3, seconds{0}, 0, seconds{63}, seconds{0}, 1, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        now = At(9, 0, 0);
        QuitCleanlyAt(now, c.energyAtQuit, c.countdownAtQuit);
        now += c.awayBeforeSession;
        StatsController* stats = StartGame();
        for (int i = 0; i < c.spend; ++i) stats->SetEnergy(stats->Energy() - 1);
        Play(c.played);
        Crash();
        now += c.awayAfterCrash;
        stats = StartGame();
        EXPECT_EQ(stats->Energy(), c.energyAfter);
        EXPECT_EQ(stats->timeRemainingCountdownEnergy, c.countdownAfter);
        Crash();
    }
}

TEST_F(EnergyCrashTest, EveryEnergyChangeStoresTheMomentAndTheCountdown) {
    QuitCleanlyAt(now, 5, 300);
    now += minutes{30};
    StatsController* stats = StartGame();
    stats->timeRemainingCountdownEnergy = 300;
    now += seconds{7};
    stats->SetEnergy(4);  // spent
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("lastTimeInGame"), "2025-06-01 09:30:07");
    EXPECT_EQ(engine::Prefs::GetInt("lastTimeRemainingEnergy"), 300);
    EXPECT_EQ(engine::Prefs::GetInt("Energy"), 4);

    // A set that changes nothing leaves the stored moment as it was.
    now += seconds{5};
    stats->SetEnergy(4);
    stats->SetGem(3);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("lastTimeInGame"), "2025-06-01 09:30:07");

    // A point that comes back on the tick is stored with the countdown it starts.
    stats->timeRemainingCountdownEnergy = 1;
    now += seconds{1};
    tw.StepSeconds(1.1);
    ASSERT_EQ(stats->Energy(), 5);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString("lastTimeInGame"), "2025-06-01 09:30:13");
    EXPECT_EQ(engine::Prefs::GetInt("lastTimeRemainingEnergy"), 300);
    EXPECT_EQ(engine::Prefs::GetInt("Energy"), 5);
}

}  // namespace
}  // namespace game
