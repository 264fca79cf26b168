#pragma once
// UnityAdsAgent: the agent of the rewarded-video SDK (EnAdType::Unity). It keeps one advert
// loaded ahead: it loads after initialisation, after every finished show and, after a failure,
// again once loadRetryDelay seconds of game time have passed (1 s, 2 s, 3 s ... for failures in
// a row; a successful load resets the wait). A failed initialisation is not retried. It is also the SDK's listener; the SDK calls it on
// the main thread on a later frame.
#include <string>

#include "engine/AdSdk.h"
#include "engine/Routine.h"
#include "framework/services/BaseAD.h"

namespace framework {

struct UnityADData {
    std::string iosGameId;
    std::string androidGameId;
    bool allowTracking = false;  // not read by the agent
    bool testMode = false;
    UnityADData() = default;
    UnityADData(std::string ios, std::string android, bool tracking, bool test)
        : iosGameId(std::move(ios)), androidGameId(std::move(android)), allowTracking(tracking), testMode(test) {}
};

class UnityAdsAgent : public BaseAD, public engine::ads::RewardedVideoListener {
public:
    bool _testMode = false;
    std::string _gameId;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;
    float loadRetryDelay = 0;
    bool isReady = false;
    ShowCallback showEndCallback;

    void Init(const std::any& data) override;
    bool ShowAd(ShowCallback callback) override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::ads::InitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, engine::ads::LoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, engine::ads::ShowError error, const std::string& message) override;
    void OnShowStart(const std::string& adUnitId) override;
    void OnShowClick(const std::string& adUnitId) override;
    void OnShowComplete(const std::string& adUnitId, engine::ads::CompletionState state) override;

    void LoadAd();
    // Waits 1 s of game time, then initialises the SDK again. Nothing starts it: a failed
    // initialisation is only logged.
    engine::Routine DelayInit();

private:
    engine::Routine DelayReload();
};

}  // namespace framework
