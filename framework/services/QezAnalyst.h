#pragma once
// QezAnalyst: the analytics base, one object for the whole run (created by the first Inst(),
// again after its object was destroyed). Init() hands the back end its settings: the app id of
// the configuration table and the channel of the app configuration. The game's back end is
// TalkingDataAnalyst; it starts its session at most once and ends it when its object goes.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace framework {

struct QezModuleData {
    virtual ~QezModuleData() = default;
};

struct TalkingDataModuleData : QezModuleData {
    std::string appId;
    std::string channelName;
    TalkingDataModuleData() = default;
    TalkingDataModuleData(std::string id, std::string channel)
        : appId(std::move(id)), channelName(std::move(channel)) {}
};

class QezAnalyst : public engine::Component {
public:
    static QezAnalyst* Inst();
    void Init();

    virtual void OnInit(const QezModuleData& mmd) { (void)mmd; }
    virtual void OnStart() {}
    virtual void TrackEvent(const std::string& eventName) { (void)eventName; }

    void Start() override { OnStart(); }

private:
    static inline engine::Ref<QezAnalyst> _inst;
};

class TalkingDataAnalyst : public QezAnalyst {
public:
    bool inited = false;

    void OnInit(const QezModuleData& mmd) override;
    void OnStart() override {}
    // The game sends no events of its own.
    void TrackEvent(const std::string& eventName) override { (void)eventName; }
    void OnDestroy() override;
};

}  // namespace framework
