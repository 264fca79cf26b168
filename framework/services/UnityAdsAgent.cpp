/*
 * Keeps one rewarded video loaded and shows it on request, with the agent itself as the SDK's
 * listener. Initialization leads to the first load, a finished load sets isReady, and ShowAd
 * starts a show only then. Each completed show requests the next video at once, while failures of
 * a load or a show request it after a delay.
 */
#include "framework/services/UnityAdsAgent.h"

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"

namespace framework {

using namespace engine::ads;

void UnityAdsAgent::Init(const std::any& data) {
    const auto* d = std::any_cast<UnityADData>(&data);
    // An empty any or a record of another type gives null, and the SDK is not initialized.
    if (!d) throw std::invalid_argument("UnityAdsAgent::Init: expected a UnityADData");
    bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
    _gameId = iPhone ? d->iosGameId : d->androidGameId;
    _adUnitId = _androidAdUnitId;
    _testMode = d->testMode;
    // The ids are set before this call because OnInitializationComplete goes straight to LoadAd,
    // which needs _adUnitId.
    RewardedVideoSdk::Initialize(_gameId, _testMode, this);
}

void UnityAdsAgent::OnInitializationComplete() {
    engine::Log::Info("Unity Ads initialization complete.");
    LoadAd();
}

void UnityAdsAgent::OnInitializationFailed(InitializationError error, const std::string& message) {
    engine::Log::Info(std::string("Unity Ads Initialization Failed: ") + Name(error) + " - " + message);
}

engine::Routine UnityAdsAgent::DelayInit() {
    co_await engine::WaitForSeconds{1};
    RewardedVideoSdk::Initialize(_gameId, _testMode, this);
}

void UnityAdsAgent::LoadAd() {
    // Cleared before the request, so ShowAd refuses until OnAdLoaded reports the new video.
    isReady = false;
    engine::Log::Info("Loading Ad: " + _adUnitId);
    RewardedVideoSdk::Load(_adUnitId, this);
}

void UnityAdsAgent::OnAdLoaded(const std::string& adUnitId) {
    isReady = true;
    engine::Log::Info("Ad Loaded: " + adUnitId);
    // A success ends the run of failures, so the next one waits one second again.
    loadRetryDelay = 0;
}

void UnityAdsAgent::OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) {
    engine::Log::Info("Error loading Ad Unit " + adUnitId + ": " + Name(error) + " - " + message);
    // Raised before the coroutine starts, since DelayReload reads it for its wait. Failures in a
    // row wait 1, 2, then 3 seconds, with no upper limit.
    loadRetryDelay += 1;
    StartCoroutine(DelayReload());
}

engine::Routine UnityAdsAgent::DelayReload() {
    co_await engine::WaitForSeconds{loadRetryDelay};
    LoadAd();
}

bool UnityAdsAgent::ShowAd(ShowCallback callback) {
    // A refused request leaves the previously stored callback in place and never calls the new
    // one.
    if (!isReady) return false;
    showEndCallback = std::move(callback);
    RewardedVideoSdk::Show(_adUnitId, this);
    return true;
}

void UnityAdsAgent::OnShowComplete(const std::string&, CompletionState state) {
    if (showEndCallback)
        showEndCallback(state == CompletionState::Completed ? EnAdShowResult::Complete : EnAdShowResult::Skiped);
    LoadAd();
}

void UnityAdsAgent::OnShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) {
    engine::Log::Info("Error showing Ad Unit " + adUnitId + ": " + Name(error) + " - " + message);
    // Shares the counter with failed loads.
    loadRetryDelay += 1;
    StartCoroutine(DelayReload());
    if (showEndCallback) showEndCallback(EnAdShowResult::Failed);
}

void UnityAdsAgent::OnShowStart(const std::string&) {}
void UnityAdsAgent::OnShowClick(const std::string&) {}

}  // namespace framework
