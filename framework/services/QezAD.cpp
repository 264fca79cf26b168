/*
 * Walks a reward request along adSequence until an agent starts a show, then turns the outcome
 * into a yes or no for the caller. ShowRewardedAd picks the first network and ShowAD asks its
 * agent; a refusal on the spot and a Failed outcome later both end in OnShowFaild, which calls
 * ShowAD again with the next network or answers false. Other outcomes reach OnShowResult, which
 * saves the play record before the caller hears.
 */
#include "framework/services/QezAD.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameConfigTable.h"
#include "framework/core/QezLocalSave.h"
#include "framework/services/ToponAgent.h"
#include "framework/services/UnityAdsAgent.h"

namespace framework {

const char* EnAdTypeName(EnAdType t) {
    switch (t) {
        case EnAdType::None: return "None";
        case EnAdType::Unity: return "Unity";
        case EnAdType::Google: return "Google";
        case EnAdType::ChuanShanJia: return "ChuanShanJia";
    }
    // Reached by a value outside the enumerators, such as an integer 7 cast to EnAdType.
    return "None";
}

void QezAD::InitOnCreate() {
    // A network added here also needs a branch in the loop below and one in Init. Google has
    // neither, so Agent would give nullptr for it and ShowAD would pass on to the next network.
    adSequence = {EnAdType::Unity};
    for (EnAdType t : adSequence) {
        if (t == EnAdType::ChuanShanJia) adAgentDict.emplace_back(t, gameObject()->AddComponent<ToponAgent>());
        else if (t == EnAdType::Unity) adAgentDict.emplace_back(t, gameObject()->AddComponent<UnityAdsAgent>());
    }
    LoadADPlayData();
    Init();
}

void QezAD::Init() {
    const GameConfigDefine* config = GameConfigTable::gameConfig();
    if (!config) throw std::runtime_error("QezAD: the game configuration table is not loaded");
    // The record type must match the agent exactly: both agents unpack it with any_cast and throw
    // invalid_argument on another type.
    for (auto& [type, agent] : adAgentDict) {
        if (type == EnAdType::Unity) {
            agent->Init(UnityADData(config->uadsiosId, config->uadsAndroidId, false, config->uadsTestMode));
        } else if (type == EnAdType::ChuanShanJia) {
            ToponData d;
            d.appKey = config->topOnAppKey;
            // Platforms other than the iPhone player, desktop included, take the Android ids.
            bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
            d.appId = iPhone ? config->toponiOSAppId : config->toponAndroidAppId;
            d.rewardVideoPlacementId = iPhone ? config->toponiOSRewardVideoId : config->toponAndroidRewardVideoId;
            agent->Init(d);
        }
    }
}

BaseAD* QezAD::Agent(EnAdType t) const {
    for (auto& [type, agent] : adAgentDict)
        if (type == t) return agent;
    return nullptr;
}

void QezAD::LoadADPlayData() {
    auto d = QezLocalSave::Load<ADPlayData>(ADPlayData::kSaveKey);
    adPlayData_ = d ? *d : ADPlayData{};
}

void QezAD::SaveAdPlayData() { QezLocalSave::Save(ADPlayData::kSaveKey, adPlayData_); }

void QezAD::ShowRewardedAd(RewardCallback callback) {
    const std::string& channel = AppConfig::Inst()->ChannelName();
    if (channel == "Development" || channel == "iOSDevelopment") {
        engine::Log::Info("调试模式");
        if (callback) callback(true);
        return;
    }
    ShowAD(std::move(callback), adSequence.empty() ? EnAdType::None : adSequence[0]);
}

void QezAD::ShowAD(RewardCallback callback, EnAdType adType) {
    engine::Log::Info(std::string(">>>>>>>>> 展示广告: ") + EnAdTypeName(adType));
    BaseAD* agent = Agent(adType);
    // The outcome can come after this component is gone, so the handler tests the reference first;
    // a late outcome is then dropped and the caller hears nothing.
    auto self = engine::Ref<QezAD>::From(this);
    // The handler holds its own copy of the callback, which leaves the original intact for the
    // move into OnShowFaild.
    bool started = agent && agent->ShowAd([self, callback, adType](EnAdShowResult r) {
        if (self) self->OnShowResult(callback, adType, r);
    });
    if (!started) OnShowFaild(std::move(callback), adType);
}

void QezAD::OnShowResult(const RewardCallback& callback, EnAdType adType, EnAdShowResult result) {
    if (result == EnAdShowResult::Failed) {
        OnShowFaild(callback, adType);
        return;
    }
    // A skipped show counts as well, though it pays false. Counting before the callback lets the
    // caller read an up-to-date adPlayData.
    adPlayData_.OnADPlayEnd();
    QezLocalSave::Save(ADPlayData::kSaveKey, adPlayData_);
    if (callback) callback(result == EnAdShowResult::Complete);
}

void QezAD::OnShowFaild(RewardCallback callback, EnAdType adType) {
    EnAdType next = EnAdType::None;
    auto it = std::find(adSequence.begin(), adSequence.end(), adType);
    // With {Unity, ChuanShanJia}, a failed Unity gives ChuanShanJia and a failed ChuanShanJia
    // gives None. A type not in the list also gives None. The search stops at the first match, so
    // a network must stand in the list once for the chain to end.
    if (it != adSequence.end() && it + 1 != adSequence.end()) next = *(it + 1);
    engine::Log::Info(std::string(EnAdTypeName(adType)) + " 广告展示失败, 使用下一个广告商 " + EnAdTypeName(next));
    if (next != EnAdType::None) {
        ShowAD(std::move(callback), next);
        return;
    }
    engine::Log::Info("找不到下一个广告商，直接返回失败, 无法展示广告");
    if (callback) callback(false);
}

}  // namespace framework
