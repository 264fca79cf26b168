#pragma once
// BaseAD: the base of every advert agent, one component per advert network on the advert
// service's object. ShowAd answers true only when a show was started; the outcome then comes
// later through the callback, on the main thread, never inside ShowAd itself.
#include <any>
#include <functional>

#include "engine/Object.h"

namespace framework {

// The advert networks, in the order of their values; None ends the list.
enum class EnAdType { None = 0, Unity = 1, Google = 2, ChuanShanJia = 3 };
const char* EnAdTypeName(EnAdType t);

// How a show ended: watched to the end, closed early, or not shown.
enum class EnAdShowResult { Complete = 0, Skiped = 1, Failed = 2 };

class BaseAD : public engine::Component {
public:
    using ShowCallback = std::function<void(EnAdShowResult)>;
    // The agent's settings record (UnityADData, ToponData); the base does nothing.
    virtual void Init(const std::any& data) { (void)data; }
    // True when a show was started; `callback` then reports its outcome. The base shows nothing.
    virtual bool ShowAd(ShowCallback callback) {
        (void)callback;
        return false;
    }
};

}  // namespace framework
