#pragma once
// The player's wallet (gems, stars), energy with its regeneration, and the play counters.
//
// Every change of a wallet value rewrites "Gem", "Star", "Energy", "MaxEnergy", "TimesPlay" and
// "TimesLevelComplete" and flushes the preference store. Energy comes back one point per
// minuteFillPerEnergy() minutes of real time while the game runs, and for the time the app was
// away, measured from "lastTimeInGame" (local time "yyyy-MM-dd HH:mm:ss", written with
// "lastTimeRemainingEnergy" when the app pauses or quits, and whenever the energy changes, so
// that a session that ends in a crash is not credited again at the next start).
//
// The wall clock is injectable (SetClock), so that the credit for time away can be tested to
// the second; the one-second tick runs on the engine's real-time clock.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace game {

class StatsController : public engine::Component {
public:
    using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
    using Clock = std::function<LocalTime()>;

    // The wall clock (local time); an empty clock restores the system's.
    static void SetClock(Clock clock);
    static LocalTime Now();
    // "yyyy-MM-dd HH:mm:ss"; parsing accepts exactly that form with valid fields.
    static std::string FormatLocalTime(LocalTime t);
    static std::optional<LocalTime> ParseLocalTime(std::string_view text);

    static inline int GoldPerCoin = 15;  // battle gold of one collected coin

    int Gem() const { return gem_; }
    void SetGem(int value);
    int Star() const { return star_; }
    void SetStar(int value);
    int Energy() const { return energy_; }
    // Kept within 0 .. MaxEnergy; a decrease counts toward quest "10" by what was really spent.
    void SetEnergy(int value);
    int MaxEnergy() const { return maxEnergy_; }
    void SetMaxEnergy(int value);
    int TimesPlay() const { return timesPlay_; }
    void SetTimesPlay(int value);
    int TimesLevelComplete() const { return timesLevelComplete_; }
    void SetTimesLevelComplete(int value);

    int timeRemainingCountdownEnergy = 0;  // whole seconds to the next energy point
    bool isClickedRating = false;

    // Gem price of one energy and the minutes per energy point, at the current progress.
    int GemPerEnergy() const;
    int minuteFillPerEnergy() const;
    static int GemPerEnergyAt(int lastLevel);
    static int MinuteFillPerEnergyAt(int lastLevel);

    void SaveData();
    void ReadData();
    // Credits the energy earned while the app was away.
    void CheckEnergyGot();
    // Schedules the next one-second tick (real time).
    void CountdownTimeEnergy();
    void SetLastTimeInGame();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static constexpr int firstGemPerEnergy = 10;
    static constexpr float increasePercentGemPerEnergyPerLevel = 3.5f;
    void Tick();
    // "lastTimeInGame" = now and "lastTimeRemainingEnergy" = the countdown, not yet flushed.
    void WriteLastTimeInGame();

    int gem_ = 0;
    int star_ = 0;
    int energy_ = 0;
    int maxEnergy_ = 5;
    int timesPlay_ = 0;
    int timesLevelComplete_ = 0;
};

}  // namespace game
