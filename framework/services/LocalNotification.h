#pragma once
// Notification and app-tracking hooks. The game schedules no notifications and asks for no
// tracking: the hooks answer and do nothing, and nothing in the game creates them.
#include <cstdint>

#include "framework/core/QezSingleton.h"

namespace framework {

class LocalNotification : public QezSingleton<LocalNotification> {
public:
    static constexpr const char* kClassName = "LocalNotification";
    static constexpr const char* AndroidNotificationChannelId = "QuorviPlinderNotifAndroidId";
    static constexpr const char* AndroidNotificationChannelName = "Default";
    static constexpr std::int32_t notifyId1 = 1992120901;
    static constexpr std::int32_t notifyId2 = 1992120902;

    void ConstructAndroidChannel() {}
    void ConstructAndroidNotification() {}
    void ConstructAndroidNotification2() {}

protected:
    void InitOnCreate() override {}
};

class OneSignalNotification : public QezSingleton<OneSignalNotification> {
public:
    static constexpr const char* kClassName = "OneSignalNotification";
};

class iOS14AppTracking {
public:
    static void ShowAppTracking() {}
    static bool IsAllowAppTracking() { return false; }
};

}  // namespace framework
