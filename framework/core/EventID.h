#pragma once
// Event ids of the framework's event bus and the parameter records events carry.
#include <cstdint>
#include <memory>

namespace framework {

struct EventID {
    // The daily advert record after each counted advert; no parameter.
    static constexpr std::int32_t OnFreeModeCountChanged = 1001;
    // BaseAction::StartAction / EndAction; parameter QezIntEventParam with the action's id.
    static constexpr std::int32_t Event_OnActionStart = 1002;
    static constexpr std::int32_t Event_OnActionEnd = 1003;
};

// Base of event parameters. Parameters are shared between the sender and every handler, never
// copied; an event may also carry none (nullptr).
struct QezEventParam {
    virtual ~QezEventParam() = default;
};
using QezEventParamPtr = std::shared_ptr<QezEventParam>;

struct QezIntEventParam : QezEventParam {
    explicit QezIntEventParam(std::int32_t v) : value(v) {}
    std::int32_t value;
};

struct QezInt2EventParam : QezEventParam {
    QezInt2EventParam(std::int32_t v1, std::int32_t v2) : value1(v1), value2(v2) {}
    std::int32_t value1;
    std::int32_t value2;
};

}  // namespace framework
