#pragma once
// ADPlayData: the daily advert record saved under "KEY_AD_PLAYDATA": the local date of the last
// counted show and how many shows were counted on it. A new record is all zero, which never
// reads as today.
#include <cstdint>
#include <string_view>

#include "framework/core/SaveFile.h"

namespace framework {

struct ADPlayData {
    static constexpr const char* kSaveKey = "KEY_AD_PLAYDATA";
    // Shows a day after which the player would be in free mode.
    static constexpr std::int32_t kDailyShows = 10;

    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t count = 0;

    // Counts one show: a new local day starts again at 1. Queues OnFreeModeCountChanged.
    void OnADPlayEnd();
    bool IsToday() const;
    bool OnFreeMode() const;                         // today, and more than 9 shows
    std::int32_t GetTodayPlayedAdCount() const;      // today's count, else 0
    std::int32_t GetTodayShouldPlayADCount() const;  // 10 - today's count (not clamped), else 10

    static constexpr std::string_view kSaveTypeName = "ADPlayData";
    template <class Self, class Visit>
    static void SaveFields(Self& self, Visit&& visit) {
        visit("year", self.year);
        visit("month", self.month);
        visit("day", self.day);
        visit("count", self.count);
    }
};
FERROWICK_SAVE_RECORD(ADPlayData)

}  // namespace framework
