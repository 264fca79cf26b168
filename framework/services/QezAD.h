#pragma once
// QezAD: the one entry point for rewarded video adverts. ShowRewardedAd(callback) tells the
// caller through `callback(true)` that the reward is due, `callback(false)` that it is not; the
// networks of `adSequence` are tried in order, each through its agent (a component on this
// service's object), falling through to the next when one cannot show. Every counted show
// (watched or skipped) is saved at once in the daily record under "KEY_AD_PLAYDATA".
//
// The development channels ("Development", "iOSDevelopment") pay every request at once, show
// nothing and leave the record alone.
#include <functional>
#include <map>
#include <vector>

#include "framework/core/QezSingleton.h"
#include "framework/services/ADPlayData.h"
#include "framework/services/BaseAD.h"

namespace framework {

class QezAD : public QezSingleton<QezAD> {
public:
    static constexpr const char* kClassName = "QezAD";
    using RewardCallback = std::function<void(bool)>;

    std::vector<EnAdType> adSequence;
    // Agents in insertion order (the order Init reaches them).
    std::vector<std::pair<EnAdType, BaseAD*>> adAgentDict;

    const ADPlayData& adPlayData() const { return adPlayData_; }
    void SetAdPlayData(const ADPlayData& d) { adPlayData_ = d; }

    void ShowRewardedAd(RewardCallback callback);
    void ShowAD(RewardCallback callback, EnAdType adType);
    void OnShowFaild(RewardCallback callback, EnAdType adType);
    void LoadADPlayData();
    void SaveAdPlayData();
    BaseAD* Agent(EnAdType t) const;

protected:
    void InitOnCreate() override;

private:
    void Init();
    void OnShowResult(const RewardCallback& callback, EnAdType adType, EnAdShowResult result);
    ADPlayData adPlayData_;
};

}  // namespace framework
