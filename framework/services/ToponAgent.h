#pragma once
// ToponAgent: the agent of the advert-mediation SDK (EnAdType::ChuanShanJia). It loads on Init
// and after every closed video; a show is started one frame after ShowAd answers true. Only a
// load failure reaches the service as Failed: a failed play, or a video closed without its
// reward, gives the service's handler nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/AdSdk.h"
#include "engine/Routine.h"
#include "framework/services/BaseAD.h"

namespace framework {

struct ToponData {
    std::string appId;
    std::string appKey;
    std::string rewardVideoPlacementId;
};

class ToponAgent : public BaseAD {
public:
    enum class EnATCallbackResult {
        OnLoaded = 0,
        OnLoadFailed,
        OnPlayStart,
        OnPlayEnd,
        OnPlayFailed,
        OnPlayClosed,
        OnPlayClicked,
        OnReward
    };

    // The SDK's rewarded-video listener: turns every SDK event into one code.
    class ATCallbackListener : public engine::ads::MediationRewardedListener {
    public:
        std::function<void(EnATCallbackResult)> resultCallback;
        void onRewardedVideoAdLoaded(const std::string& placementId) override;
        void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                       const std::string& message) override;
        void onRewardedVideoAdPlayStart(const std::string& placementId, const std::string& info) override;
        void onRewardedVideoAdPlayEnd(const std::string& placementId, const std::string& info) override;
        void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                       const std::string& message) override;
        void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                         const std::string& info) override;
        void onRewardedVideoAdPlayClicked(const std::string& placementId, const std::string& info) override;
        void onReward(const std::string& placementId, const std::string& info) override;

    private:
        void Forward(EnATCallbackResult r) {
            if (resultCallback) resultCallback(r);
        }
    };

    // The SDK's user-location listener: a user placed in the EU whose consent is still unknown
    // is shown the SDK's consent dialog. Nothing creates or registers one.
    class GetLocationListener : public engine::ads::MediationLocationListener {
    public:
        void didGetUserLocation(int location) override;
    };

    std::shared_ptr<ATCallbackListener> callbackListener;
    std::string rewardVideoPlacementId;
    ShowCallback showResultCallback;
    float dailyLoadWait = 0;

    void Init(const std::any& data) override;
    bool ShowAd(ShowCallback callback) override;
    void loadVideo();
    void OnLoadResult(EnATCallbackResult code);

private:
    engine::Routine ShowNextFrame();
};

}  // namespace framework
