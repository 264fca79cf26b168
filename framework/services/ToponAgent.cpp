/*
 * Shows rewarded videos through the mediation SDK and reports their outcome to the callback last
 * given to ShowAd. Init must run first, since it stores the placement id, starts the SDK and
 * requests the first video. SDK events then travel from the listener through Forward to
 * OnLoadResult, which either calls that callback or requests the next video. Loading and showing
 * are separate steps, so a request can find nothing ready.
 */
#include "framework/services/ToponAgent.h"

#include <stdexcept>

#include "engine/Log.h"

namespace framework {

using engine::Log;
using engine::ads::MediationSdk;

void ToponAgent::Init(const std::any& data) {
    const auto* d = std::any_cast<ToponData>(&data);
    // The cast matches the exact type only and gives null for an empty any or another record, so
    // wrong settings stop here before the SDK is touched.
    if (!d) throw std::invalid_argument("ToponAgent::Init: expected a ToponData");
    // Stored before loadVideo, which passes it to the SDK.
    rewardVideoPlacementId = d->rewardVideoPlacementId;
    MediationSdk::SetLogDebug(true);
    MediationSdk::InitSDK(d->appId, d->appKey);
    loadVideo();
}

void ToponAgent::loadVideo() {
    Log::Info("穿山甲加载广告");
    // The listener is created and registered on the first load only; later loads reuse it and just
    // request another video.
    if (!callbackListener) {
        callbackListener = std::make_shared<ATCallbackListener>();
        auto self = engine::Ref<ToponAgent>::From(this);
        callbackListener->resultCallback = [self](EnATCallbackResult r) {
            // The reference is tested on every event, so an event that finds it empty is dropped.
            if (self) self->OnLoadResult(r);
        };
        Log::Info("Developer init video....placementId:" + rewardVideoPlacementId);
        MediationSdk::SetRewardedVideoListener(callbackListener);
    }
    MediationSdk::LoadVideoAd(rewardVideoPlacementId, {});
}

bool ToponAgent::ShowAd(ShowCallback callback) {
    // Kept also when nothing is ready: a later load failure reports to this request.
    showResultCallback = std::move(callback);
    if (MediationSdk::HasAdReady(rewardVideoPlacementId)) {
        // Deferring the SDK call lets ShowAd return true to its caller before the show begins.
        StartCoroutine(ShowNextFrame());
        return true;
    }
    Log::Info("穿山甲广告未准备好");
    // Requests a video for a later attempt; the false below lets the caller turn to another agent
    // now.
    loadVideo();
    return false;
}

engine::Routine ToponAgent::ShowNextFrame() {
    co_await engine::NextFrame{};
    MediationSdk::ShowAd(rewardVideoPlacementId);
}

// A rewarded video arrives as two codes, OnReward and then OnPlayClosed: the first reports
// Complete, the second requests the next video.
void ToponAgent::OnLoadResult(EnATCallbackResult code) {
    switch (code) {
        case EnATCallbackResult::OnLoaded: dailyLoadWait = 0; break;
        case EnATCallbackResult::OnLoadFailed:
            if (showResultCallback) showResultCallback(EnAdShowResult::Failed);
            break;
        case EnATCallbackResult::OnPlayClosed: loadVideo(); break;
        case EnATCallbackResult::OnReward:
            if (showResultCallback) showResultCallback(EnAdShowResult::Complete);
            break;
        // The remaining codes, such as play start and click, change nothing here.
        default: break;
    }
}

using L = ToponAgent::ATCallbackListener;
using R = ToponAgent::EnATCallbackResult;

void L::onRewardedVideoAdLoaded(const std::string&) {
    Log::Info("Topon 穿山甲 Developer onRewardedVideoAdLoaded------");
    Forward(R::OnLoaded);
}
void L::onRewardedVideoAdLoadFail(const std::string&, const std::string& code, const std::string& message) {
    Log::Info("Topon 穿山甲 Developer onRewardedVideoAdLoadFail------:code" + code + "--message:" + message);
    Forward(R::OnLoadFailed);
}
void L::onRewardedVideoAdPlayStart(const std::string&, const std::string&) {
    Log::Info("Topon 穿山甲 Developer onRewardedVideoAdPlayStart------");
    Forward(R::OnPlayStart);
}
void L::onRewardedVideoAdPlayEnd(const std::string&, const std::string&) {
    Log::Info("Topon 穿山甲 Developer onRewardedVideoAdPlayEnd------");
    Forward(R::OnPlayEnd);
}
void L::onRewardedVideoAdPlayFail(const std::string&, const std::string& code, const std::string& message) {
    Log::Info("Topon 穿山甲 Developer onRewardedVideoAdPlayFail------code:" + code + "---message:" + message);
    Forward(R::OnPlayFailed);
}
void L::onRewardedVideoAdPlayClosed(const std::string&, bool isReward, const std::string&) {
    Log::Info(std::string("Topon 穿山甲 Developer onRewardedVideoAdPlayClosed------isReward:") +
              (isReward ? "True" : "False"));
    // The reward goes first because the close starts a new load, and a failure of that load
    // reports Failed through the same callback.
    if (isReward) Forward(R::OnReward);
    Forward(R::OnPlayClosed);
}
void L::onRewardedVideoAdPlayClicked(const std::string&, const std::string&) {
    Log::Info("Topon 穿山甲 Developer onRewardVideoAdPlayClicked------");
    Forward(R::OnPlayClicked);
}
// Only logged: the reward is taken from isReward when the video closes, and forwarding it here as
// well would report Complete twice for one video.
void L::onReward(const std::string&, const std::string&) { Log::Info("Topon 穿山甲 Developer onReward------"); }

void ToponAgent::GetLocationListener::didGetUserLocation(int location) {
    Log::Info("Developer callback didGetUserLocation(): " + std::to_string(location));
    // Both conditions must hold, so a user whose consent level is already known is not asked
    // again.
    if (location == MediationSdk::kUserLocationInEU &&
        MediationSdk::GetConsentLevel() == MediationSdk::ConsentLevel::Unknown)
        MediationSdk::ShowConsentDialog();
}

}  // namespace framework
