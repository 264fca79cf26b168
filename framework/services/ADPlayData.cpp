/*
 * Counts advert shows per local day. No reset runs at midnight: the readers ignore a count whose
 * stored date is not today, and the next OnADPlayEnd overwrites it.
 */
#include "framework/services/ADPlayData.h"

#include <ctime>

#include "framework/core/EventID.h"
#include "framework/core/QezEventManager.h"

namespace framework {
namespace {
std::tm Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
}  // namespace

void ADPlayData::OnADPlayEnd() {
    if (IsToday()) {
        ++count;
    } else {
        std::tm t = Today();
        count = 1;
        // tm_year counts from 1900 and tm_mon from 0; IsToday must apply the same offsets.
        year = t.tm_year + 1900;
        month = t.tm_mon + 1;
        day = t.tm_mday;
    }
    QezEventManager::Inst()->SendEvent(EventID::OnFreeModeCountChanged);
}

bool ADPlayData::IsToday() const {
    std::tm t = Today();
    return year == t.tm_year + 1900 && month == t.tm_mon + 1 && day == t.tm_mday;
}

// True from the tenth show of the day onwards.
bool ADPlayData::OnFreeMode() const { return IsToday() && count > kDailyShows - 1; }
std::int32_t ADPlayData::GetTodayPlayedAdCount() const { return IsToday() ? count : 0; }
std::int32_t ADPlayData::GetTodayShouldPlayADCount() const { return IsToday() ? kDailyShows - count : kDailyShows; }

}  // namespace framework
