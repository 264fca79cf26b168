#pragma once
// The app-tracking request hook (declared with the notification hooks).
#include "framework/services/LocalNotification.h"
