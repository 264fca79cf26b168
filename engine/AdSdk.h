#pragma once
// Stand-ins for the two phone advert SDKs the advert agents talk to: a rewarded-video SDK
// (initialise, load an ad unit, show it) and an advert-mediation SDK (initialise, load a
// placement, ask whether it is ready, show it).
//
// The one rule: every listener call arrives on the main thread on a LATER frame, never inside
// the call that asked for it. A listener that is destroyed meanwhile gets nothing.
//
// Two faces, chosen by the setting "AdSdkFace":
//   "overlay"  a real advert on screen: a full-screen card above everything with a countdown of
//              "AdOverlaySeconds" seconds (real time) and a close button; closed before the
//              countdown ends the show is skipped, waited out it is completed;
//   "fake"     nothing on screen; initialisation, loads and shows answer as scripted (below);
//   "auto" or missing: the overlay when a window is open (SetWindowAvailable), else the fake.
// The fake's script comes from the settings "AdSdkFakeInit" ("ok" | "fail"), "AdSdkFakeLoad"
// ("ok" | "fail") and "AdSdkFakeShow" ("completed" | "skipped" | "failed"), read at each call,
// or from ads::Script(), which tests edit directly (queued answers first, then the defaults).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine::ads {

enum class ShowOutcome { Completed, Skipped, Failed };

struct FakeScript {
    std::optional<bool> initOk;                       // unset: the "AdSdkFakeInit" setting
    std::deque<bool> loads;                           // answers of the next loads, in order
    std::optional<bool> loadOk;                       // after the queue; unset: "AdSdkFakeLoad"
    std::deque<ShowOutcome> shows;                    // outcomes of the next shows, in order
    std::optional<ShowOutcome> show;                  // after the queue; unset: "AdSdkFakeShow"
    int initCalls = 0, loadCalls = 0, showCalls = 0;  // what the SDKs were asked, for tests
    int consentDialogCalls = 0;                       // consent dialogs the mediation SDK was asked for
};

// The fake's script, shared by both SDKs; Reset() clears it (the test harness does per world).
FakeScript& Script();
void ResetScript();

// Whether a window is open (the window runner says so); decides the "auto" face.
void SetWindowAvailable(bool available);
// True when shows play the on-screen overlay.
bool UsesOverlay();
// The overlay on screen now, or nullptr.
GameObject* ActiveOverlay();

// ---------------------------------------------------------------- rewarded-video SDK
enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class CompletionState { Skipped, Completed, Unknown };
const char* Name(InitializationError e);
const char* Name(LoadError e);
const char* Name(ShowError e);

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;
    virtual void OnShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, CompletionState state) = 0;
};

// The listener is a component (its Ref decides whether it is still there at delivery).
class RewardedVideoSdk {
public:
    static void Initialize(const std::string& gameId, bool testMode, Component* listener);
    static void Load(const std::string& adUnitId, Component* listener);
    static void Show(const std::string& adUnitId, Component* listener);
    static bool isInitialized();
    static void Reset();  // forgets initialisation and loaded units (a new world)
};

// ---------------------------------------------------------------- mediation SDK
class MediationRewardedListener {
public:
    virtual ~MediationRewardedListener() = default;
    virtual void onRewardedVideoAdLoaded(const std::string& placementId) = 0;
    virtual void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayStart(const std::string& placementId, const std::string& info) = 0;
    virtual void onRewardedVideoAdPlayEnd(const std::string& placementId, const std::string& info) = 0;
    virtual void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                             const std::string& info) = 0;
    virtual void onRewardedVideoAdPlayClicked(const std::string& placementId, const std::string& info) = 0;
    virtual void onReward(const std::string& placementId, const std::string& info) = 0;
};

// The mediation SDK's user-location listener: told where the SDK placed the user.
class MediationLocationListener {
public:
    virtual ~MediationLocationListener() = default;
    virtual void didGetUserLocation(int location) = 0;
};

class MediationSdk {
public:
    // Where the SDK places the user: unknown, inside the EU, outside it.
    static constexpr int kUserLocationUnknown = 0;
    static constexpr int kUserLocationInEU = 1;
    static constexpr int kUserLocationOutOfEU = 2;
    // The user's data consent as the SDK keeps it; unknown until the user answers.
    enum class ConsentLevel { Personalized, Nonpersonalized, Unknown };
    static ConsentLevel GetConsentLevel();
    static void SetConsentLevel(ConsentLevel level);
    // Asks the user for consent (the stand-in records the request in Script()).
    static void ShowConsentDialog();

    static void SetLogDebug(bool on);
    static void InitSDK(const std::string& appId, const std::string& appKey);
    // The listener is held weakly: gone listeners get nothing.
    static void SetRewardedVideoListener(std::weak_ptr<MediationRewardedListener> listener);
    static void LoadVideoAd(const std::string& placementId, const std::map<std::string, std::string>& extra);
    static bool HasAdReady(const std::string& placementId);
    static void ShowAd(const std::string& placementId);
    static bool logDebug();
    static void Reset();
};

}  // namespace engine::ads
