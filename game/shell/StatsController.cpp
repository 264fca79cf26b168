/*
 * Holds the wallet, energy and play counters in memory and writes them to the preferences on each
 * setter call. Awake loads the stored values, Start credits the time away and begins a one-second
 * tick that renews itself, and pausing or quitting stores the current moment. The credit and the
 * tick share timeRemainingCountdownEnergy and both add energy through SetEnergy, which applies the
 * limits, reports spending to the quests and stores the moment with the countdown.
 */
#include "game/shell/StatsController.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/QuestDataController.h"

namespace game {
namespace {
using namespace std::chrono;

// A function-local static is constructed on first use, so a clock can be set or read whatever the
// order in which other static objects are initialised.
StatsController::Clock& ClockSlot() {
    static StatsController::Clock clock;
    return clock;
}

// Milliseconds are split off first because time_t is converted here in whole seconds, and added
// back at the end. The tm fields need shifting: tm_year 124 and tm_mon 2 mean March 2024.
StatsController::LocalTime SystemLocalNow() {
    const auto now = system_clock::now();
    const auto whole = floor<seconds>(now);
    const auto ms = duration_cast<milliseconds>(now - whole);
    const std::time_t t = system_clock::to_time_t(whole);
    std::tm lt{};
    localtime_r(&t, &lt);
    const local_days day{year{lt.tm_year + 1900} / month{static_cast<unsigned>(lt.tm_mon + 1)} /
                         std::chrono::day{static_cast<unsigned>(lt.tm_mday)}};
    return StatsController::LocalTime{day.time_since_epoch() + hours{lt.tm_hour} + minutes{lt.tm_min} +
                                      seconds{lt.tm_sec} + ms};
}

// Progress of the wallet's quests, through the live quest controller when there is one.
void Report(const std::string& questID, int amount) {
    if (Master::IsLive(Master::QuestData)) Master::QuestData->IncreaseProgressValue(questID, amount, true);
    else QuestDataController::AddProgress(questID, amount);
}

// The caller guarantees that from + count lies within s. Signs and spaces are refused, and on
// failure out may hold a partial number.
bool Digits(std::string_view s, size_t from, size_t count, int& out) {
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
}  // namespace

void StatsController::SetClock(Clock clock) { ClockSlot() = std::move(clock); }

StatsController::LocalTime StatsController::Now() {
    if (ClockSlot()) return ClockSlot()();
    return SystemLocalNow();
}

// Rounds down to the second, so 23:59:59.999 is written as 23:59:59 and does not spill into the
// next day.
std::string StatsController::FormatLocalTime(LocalTime t) {
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{floor<seconds>(t) - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buffer;
}

// The length test comes first and makes the fixed positions below valid to index.
std::optional<StatsController::LocalTime> StatsController::ParseLocalTime(std::string_view s) {
    // yyyy-MM-dd HH:mm:ss
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, se;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
        !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects dates the calendar lacks, such as 2023-02-29. No test for negative fields is
    // needed, since Digits accepts no sign.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return LocalTime{local_days{ymd}.time_since_epoch() + hours{h} + minutes{mi} + seconds{se}};
}

// Only a rise counts toward the quest, and the difference is taken before gem_ is overwritten:
// going from 10 to 15 reports 5.
void StatsController::SetGem(int value) {
    if (value > gem_) Report("08", value - gem_);
    gem_ = value;
    SaveData();
}

void StatsController::SetStar(int value) {
    if (value > star_) Report("09", value - star_);
    star_ = value;
    SaveData();
}

// A request of -2 at 1 energy stores 0 and reports 1 as spent. Comparing the unclamped value keeps
// a cut by the ceiling from counting: with 7 stored, a ceiling of 5 and a request of 8, the meter
// drops to 5 but nothing is reported.
void StatsController::SetEnergy(int value) {
    int clamped = value;
    if (clamped > maxEnergy_) clamped = maxEnergy_;
    if (clamped < 0) clamped = 0;
    // Only what really left the meter counts as spent: nothing at 0 energy.
    if (value < energy_ && energy_ - clamped > 0) Report("10", energy_ - clamped);
    const bool changed = clamped != energy_;
    energy_ = clamped;
    // The moment and the countdown go with every stored energy, so that a start after a crash
    // credits only the time since this change, not the whole session since the last clean quit.
    if (changed) WriteLastTimeInGame();
    SaveData();
}

void StatsController::SetMaxEnergy(int value) {
    maxEnergy_ = value;
    SaveData();
}

void StatsController::SetTimesPlay(int value) {
    timesPlay_ = value;
    SaveData();
}

void StatsController::SetTimesLevelComplete(int value) {
    timesLevelComplete_ = value;
    SaveData();
}

int StatsController::GemPerEnergyAt(int lastLevel) {
    return Master::TruncateToInt(
        Master::IncreaseValues(static_cast<float>(firstGemPerEnergy), lastLevel, increasePercentGemPerEnergyPerLevel));
}

// Uses the same percentage as the gem price of an energy point, so changing that constant changes
// the waiting time too.
int StatsController::MinuteFillPerEnergyAt(int lastLevel) {
    return Master::TruncateToInt(Master::IncreaseValues(5.0f, lastLevel, increasePercentGemPerEnergyPerLevel));
}

int StatsController::GemPerEnergy() const { return GemPerEnergyAt(LevelDataController::LastLevelNow()); }

int StatsController::minuteFillPerEnergy() const { return MinuteFillPerEnergyAt(LevelDataController::LastLevelNow()); }

// The flush at the end also carries out the moment and countdown that SetEnergy has just written.
void StatsController::SaveData() {
    engine::Prefs::SetInt("Gem", gem_);
    engine::Prefs::SetInt("Star", star_);
    engine::Prefs::SetInt("Energy", energy_);
    engine::Prefs::SetInt("MaxEnergy", maxEnergy_);
    engine::Prefs::SetInt("TimesPlay", timesPlay_);
    engine::Prefs::SetInt("TimesLevelComplete", timesLevelComplete_);
    engine::Prefs::Save();
}

// Assigns the fields directly. Going through the setters would report loaded gems as earned, and
// SetEnergy could overwrite the stored moment before CheckEnergyGot has read it.
void StatsController::ReadData() {
    gem_ = engine::Prefs::GetInt("Gem", 0);
    star_ = engine::Prefs::GetInt("Star", 0);
    energy_ = engine::Prefs::GetInt("Energy", 0);
    timesPlay_ = engine::Prefs::GetInt("TimesPlay", 0);
    timesLevelComplete_ = engine::Prefs::GetInt("TimesLevelComplete", 0);
    maxEnergy_ = 5;
    isClickedRating = engine::Prefs::GetInt("isClickedRating", 0) != 0;
}

void StatsController::CheckEnergyGot() {
    const std::string last = engine::Prefs::GetString("lastTimeInGame", "");
    // With no stored moment there is no time away to measure, so the meter starts full.
    if (last.empty()) {
        SetEnergy(maxEnergy_);
        return;
    }
    const int r = engine::Prefs::GetInt("lastTimeRemainingEnergy", 0);
    const auto then = ParseLocalTime(last);
    if (!then) {
        // A moment that cannot be read earns nothing; the stored countdown goes on as it was.
        engine::Log::Warning("lastTimeInGame unreadable, no energy credited: " + last);
        timeRemainingCountdownEnergy = r;
        return;
    }
    // For example, 754 seconds away at 5 minutes per point: m is 12, the gain is 2 points with 2
    // minutes left over, and a stored countdown of 200 becomes 200 - 34 - 120 = 46. The result may
    // be zero or negative; if the meter is not full, the next tick then grants a point. A clock
    // set back makes s negative and earns nothing.
    const long long s = duration_cast<seconds>(Now() - *then).count();  // toward zero
    const long long m = s / 60;
    long long gain = 0;
    long long lostMinutes = 0;
    if (s >= 60) {
        const long long f = minuteFillPerEnergy();
        gain = m / f;
        lostMinutes = m % f;
    }
    // The countdown first: a gain stores it with the moment.
    timeRemainingCountdownEnergy = static_cast<int>(r - (s % 60) - 60 * lostMinutes);
    // Capped only against overflow: a credit never lowers the meter (the setter keeps the ceiling).
    SetEnergy(static_cast<int>(std::min<long long>(energy_ + gain, std::numeric_limits<int>::max())));
}

// Schedules a single tick; Start begins the chain and Tick renews it.
void StatsController::CountdownTimeEnergy() {
    // The wait runs on this component (it is live here), so it ends with it: `this` cannot
    // outlive the call.
    if (destroyPending()) return;
    Master::WaitAndDo(
        1.0f, [this] { Tick(); }, this, true);
}

// While the meter is full the countdown is reset to the whole interval, so the wait after spending
// from a full meter starts from the beginning: 300 seconds at 5 minutes per point.
void StatsController::Tick() {
    if (energy_ < maxEnergy_) {
        timeRemainingCountdownEnergy -= 1;
        if (timeRemainingCountdownEnergy <= 0) {
            // The new countdown first: the point is stored with it.
            timeRemainingCountdownEnergy = minuteFillPerEnergy() * 60;
            SetEnergy(energy_ + 1);
        }
    } else {
        timeRemainingCountdownEnergy = minuteFillPerEnergy() * 60;
    }
    CountdownTimeEnergy();
}

// The two keys belong together, because CheckEnergyGot subtracts the time since the moment from
// this countdown. The caller flushes them.
void StatsController::WriteLastTimeInGame() {
    engine::Prefs::SetString("lastTimeInGame", FormatLocalTime(Now()));
    engine::Prefs::SetInt("lastTimeRemainingEnergy", timeRemainingCountdownEnergy);
}

void StatsController::SetLastTimeInGame() {
    WriteLastTimeInGame();
    engine::Prefs::Save();
}

// Loading here has the stored energy in place before Start adds the credit to it.
void StatsController::Awake() {
    Master::TakeSlotIfEmpty(Master::Stats, this);
    ReadData();
}

// The time away is credited before the first tick is scheduled, so ticking continues from the
// corrected countdown.
void StatsController::Start() {
    CheckEnergyGot();
    CountdownTimeEnergy();
}

// Resuming measures from the moment stored on pausing.
void StatsController::OnApplicationPause(bool paused) {
    if (paused) SetLastTimeInGame();
    else CheckEnergyGot();
}

void StatsController::OnApplicationQuit() { SetLastTimeInGame(); }

// The pending tick captures a bare this, so it must not run after the component is gone.
void StatsController::OnDestroy() {
    StopAllCoroutines();
    CancelInvoke();
}

}  // namespace game
