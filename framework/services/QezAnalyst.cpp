/*
 * Creates the analytics object on demand and ties one session to its life. Init gathers the
 * settings and passes them through the virtual OnInit, which opens the session; OnDestroy closes
 * it if it was opened.
 */
#include "framework/services/QezAnalyst.h"

#include "engine/AnalyticsSdk.h"
#include "engine/Application.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameConfigTable.h"

namespace framework {

QezAnalyst* QezAnalyst::Inst() {
    if (!_inst) {
        auto* go = engine::GameObject::Create("QezAnalyst");
        // Without this a scene change would destroy the object and end the session.
        go->DontDestroyOnLoad();
        _inst = engine::Ref<QezAnalyst>::From(go->AddComponent<TalkingDataAnalyst>());
    }
    return _inst.get();
}

void QezAnalyst::Init() {
    const GameConfigDefine* config = GameConfigTable::gameConfig();
    // A missing configuration table gives an empty app id, which OnInit takes as a reason not to
    // start.
    TalkingDataModuleData settings(config ? config->talkingDataId : std::string(), AppConfig::Inst()->ChannelName());
    OnInit(settings);
}

void TalkingDataAnalyst::OnInit(const QezModuleData& mmd) {
    const auto* d = dynamic_cast<const TalkingDataModuleData*>(&mmd);
    // A refused call leaves inited false, so a later Init with an app id can still start the
    // session.
    if (inited || !d || d->appId.empty()) return;
    inited = true;
    engine::analytics::SetBackgroundSessionEnabled(true);
    engine::analytics::SessionStarted(d->appId, d->channelName);
    engine::analytics::SetProfile(engine::Application::deviceUniqueIdentifier());
}

void TalkingDataAnalyst::OnDestroy() {
    if (inited) engine::analytics::SessionEnded();
}

}  // namespace framework
