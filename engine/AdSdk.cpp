/*
 * Simulates two rewarded advert SDKs that share one per-world state and one script of answers. A
 * load must succeed before a show, and a show uses that load up. Both SDKs run their shows through
 * PlayShow, which either builds a countdown card on screen or takes a scripted outcome, and only
 * one show can run at a time between them. Answers reach listeners through a next-frame queue, and
 * the ready flags and sets behind a load change in that same delivery.
 */
#include "engine/AdSdk.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"

namespace engine::ads {
namespace {

// Everything the stand-ins remember lives as long as one world.
struct State {
    FakeScript script;
    bool rvInitialized = false;
    bool rvInitializing = false;
    // Units loaded and not yet shown. As a set it holds a unit once, so loading the same unit
    // twice still pays for a single show.
    std::set<std::string> rvLoaded;
    // Shared by both SDKs: a show started through one makes the other refuse until the outcome is
    // delivered.
    bool showing = false;
    bool medLogDebug = false;
    bool medInitialized = false;
    std::weak_ptr<MediationRewardedListener> medListener;
    std::set<std::string> medReady;
    MediationSdk::ConsentLevel medConsent = MediationSdk::ConsentLevel::Unknown;
    Ref<GameObject> overlay;
};

// Kept outside State, so it outlives any one world and does not need setting again for the next.
bool gWindowAvailable = false;

// Creates the state on first use. The world's service entry keeps it alive after the local pointer
// goes, so the reference is good only while that world is. Delayed callbacks call S() again
// instead of holding on to a reference.
State& S() {
    World& w = World::Require();
    auto s = w.Service<State>();
    if (!s) {
        s = std::make_shared<State>();
        w.SetService(s);
    }
    return *s;
}

// Listener calls go out on a later frame, never inside the asking call.
void Later(std::function<void()> fn) { World::Require().ScheduleNextFrame(std::move(fn)); }

std::string Lower(std::string v) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return v;
}

// Only "fail", in any letter case, means failure; a missing or misspelt setting counts as success.
bool SettingOk(const char* key) {
    auto v = Settings::Find(key);
    return !v || Lower(*v) != "fail";
}

// The scripted answer wins over the setting. The face is not consulted, so with the overlay active
// an initialisation can still be made to fail.
bool NextInit() {
    auto& s = S().script;
    ++s.initCalls;
    return s.initOk ? *s.initOk : SettingOk("AdSdkFakeInit");
}

// Takes one queued answer per call, then the fixed answer, then the setting. With loads = {false,
// true} and nothing else set, three calls give fail, ok, ok.
bool NextLoad() {
    auto& s = S().script;
    ++s.loadCalls;
    if (!s.loads.empty()) {
        bool ok = s.loads.front();
        s.loads.pop_front();
        return ok;
    }
    return s.loadOk ? *s.loadOk : SettingOk("AdSdkFakeLoad");
}

// Same precedence as NextLoad, but it counts nothing: PlayShow counts shows for both faces.
// Unrecognised setting text means Completed.
ShowOutcome NextShow() {
    auto& s = S().script;
    if (!s.shows.empty()) {
        ShowOutcome o = s.shows.front();
        s.shows.pop_front();
        return o;
    }
    if (s.show) return *s.show;
    auto v = Settings::Find("AdSdkFakeShow");
    std::string t = v ? Lower(*v) : "completed";
    if (t == "skipped") return ShowOutcome::Skipped;
    if (t == "failed") return ShowOutcome::Failed;
    return ShowOutcome::Completed;
}

double OverlaySeconds() {
    auto v = Settings::Find("AdOverlaySeconds");
    if (!v) return 5;
    try {
        double d = std::stod(*v);
        // A number out of range, such as 0.5 or 90, falls through to the same warning and default
        // as text that makes std::stod throw. The lower bound also keeps the overlay's division by
        // its total away from zero.
        if (std::isfinite(d) && d >= 1 && d <= 60) return d;
    } catch (const std::exception&) {}
    Log::Warning("AdOverlaySeconds: expected a number of seconds from 1 to 60; using 5");
    return 5;
}

// The on-screen advert: counts down in real time (the game may be paused behind it).
class AdvertOverlay : public Component {
public:
    double remaining = 5;
    double total = 5;
    std::function<void(ShowOutcome)> done;
    Ref<ui::Label> countdown;
    Ref<ui::Sprite> progress;

    void Update() override {
        remaining -= World::Require().unscaledDeltaTime();
        if (remaining <= 0) {
            Finish(ShowOutcome::Completed);
            return;
        }
        // Rounding up means 4.2 seconds left reads "5" and the label never shows 0 while the
        // advert runs. With 4 of 5 seconds left the bar below is filled to 0.2.
        if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(remaining)));
        if (progress) progress->SetFillAmount(static_cast<float>(1 - remaining / total));
    }
    void CloseClicked() { Finish(remaining > 0 ? ShowOutcome::Skipped : ShowOutcome::Completed); }

private:
    // Reports one outcome at most, whether the countdown or the close button gets here first. The
    // callback is moved out before the object is destroyed, and `done` is cleared explicitly
    // because a moved-from std::function is not guaranteed to be empty.
    void Finish(ShowOutcome o) {
        if (!done) return;
        auto fn = std::move(done);
        done = nullptr;
        Object::Destroy(gameObject());
        Later([fn, o] { fn(o); });
    }
};

// Every part must be on the UI layer, since the overlay's camera draws that layer alone.
GameObject* Child(const char* name, GameObject* parent, Vec3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(ui::kUILayer);
    go->transform()->SetLocalPosition(local);
    return go;
}

ui::Sprite* AddSprite(GameObject* go, const char* path, float w, float h, int depth) {
    auto* s = go->AddComponent<ui::Sprite>();
    s->SetSprite(path);
    s->SetDimensions(w, h);
    s->depth = depth;
    return s;
}

ui::Label* AddLabel(GameObject* go, const std::string& text, float size, int depth) {
    auto* l = go->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->fontStyle = FontStyle::Bold;
    l->effect = TextEffect::Outline;
    l->effectColor = {0.12f, 0.08f, 0.2f, 1};
    l->effectDistance = {3, 3};
    l->depth = depth;
    return l;
}

// Builds the whole card under one root, so destroying the root removes everything. The root
// survives scene loads; otherwise a scene change during the advert would drop the pending outcome
// and leave `showing` set.
GameObject* BuildOverlay(std::function<void(ShowOutcome)> done) {
    GameObject* root = GameObject::Create("AdvertOverlay");
    root->SetLayer(ui::kUILayer);
    root->DontDestroyOnLoad();
    auto* cam = Child("Camera", root)->AddComponent<Camera>();
    cam->depth = 40;  // above the scene, the dialogs and the doors
    cam->cullingMask = 1u << ui::kUILayer;
    auto* uiRoot = root->AddComponent<ui::UIRoot>();
    uiRoot->depth = 900;
    Rect screen = uiRoot->screenRect();

    // The dimmed screen behind the card swallows every touch.
    GameObject* dim = Child("Backdrop", root);
    // Drawn 4 units larger than the screen each way, so it reaches past the edges.
    AddSprite(dim, "Textures/UI/Advert/Backdrop", screen.width + 4, screen.height + 4, 0);
    dim->AddComponent<ui::Collider>()->FitToWidget();

    GameObject* card = Child("Card", root, {0, -10, 0});
    AddSprite(card, "Textures/UI/Advert/Card", 960, 560, 1);
    Child("Headline", root, {0, -190, 0});
    // The headline tells the player that watching the whole video earns the reward.
    AddLabel(root->transform()->Find("Headline")->gameObject(), "观看完整视频即可领取奖励", 34, 3);

    GameObject* barBack = Child("ProgressBack", root, {0, -262, 0});
    AddSprite(barBack, "Textures/UI/Advert/ProgressBack", 760, 28, 2);
    GameObject* bar = Child("Progress", root, {0, -262, 0});
    // Being 752x20 on a 760x28 back leaves a rim of 4 units on all sides.
    auto* fill = AddSprite(bar, "Textures/UI/Advert/Progress", 752, 20, 3);
    fill->fillDirection = ui::FillDirection::Horizontal;
    fill->SetFillAmount(0);

    // Positions count from the screen's centre: on a screen 1280 wide the timer sits at x = -640 +
    // 80 = -560, and the close button mirrors it at 560.
    GameObject* timer = Child("Timer", root, {-screen.width / 2 + 80, screen.height / 2 - 70, 0});
    AddSprite(timer, "Textures/UI/Advert/Timer", 96, 96, 4);
    GameObject* count = Child("Countdown", timer, {0, 2, 0});
    auto* countLabel = AddLabel(count, "", 44, 5);

    GameObject* close = Child("CloseButton", root, {screen.width / 2 - 80, screen.height / 2 - 70, 0});
    AddSprite(close, "Textures/UI/Advert/Close", 92, 92, 4);
    close->AddComponent<ui::Collider>()->FitToWidget();

    auto* overlay = root->AddComponent<AdvertOverlay>();
    overlay->total = overlay->remaining = OverlaySeconds();
    overlay->done = std::move(done);
    overlay->countdown = Ref<ui::Label>::From(countLabel);
    overlay->progress = Ref<ui::Sprite>::From(fill);
    // Filled in here so that the label is not blank before the first Update.
    countLabel->text = std::to_string(static_cast<int>(std::ceil(overlay->remaining)));
    // The button holds a Ref, not a raw pointer, so a click arriving after the overlay is gone
    // does nothing.
    auto ref = Ref<AdvertOverlay>::From(overlay);
    close->AddComponent<ui::Button>()->AddOnClick([ref] {
        if (ref) ref->CloseClicked();
    });
    return root;
}

// Plays one show in the current face; `done` gets its outcome on a later frame.
void PlayShow(std::function<void(ShowOutcome)> done) {
    State& s = S();
    ++s.script.showCalls;
    s.showing = true;
    // `showing` is cleared before the outcome is passed on, so a listener may start the next show
    // from inside its own callback.
    auto finish = [done](ShowOutcome o) {
        S().showing = false;
        done(o);
    };
    if (UsesOverlay()) {
        s.overlay = BuildOverlay(finish)->ref();
        return;
    }
    // The outcome is drawn at the call, not at delivery, so queued outcomes match shows in the
    // order they were requested.
    ShowOutcome o = NextShow();
    Later([finish, o] { Later([finish, o] { finish(o); }); });  // start on one frame, end on the next
}

// Both checks run at delivery time: a component destroyed in the meantime, or one that does not
// implement L, is skipped silently.
template <class L>
void Deliver(const Ref<Component>& ref, std::function<void(L&)> call) {
    Later([ref, call] {
        if (!ref) return;
        if (auto* l = dynamic_cast<L*>(ref.get())) call(*l);
    });
}

}  // namespace

FakeScript& Script() { return S().script; }
// Also sets the call counters back to zero, as they are part of the script.
void ResetScript() { S().script = FakeScript{}; }
void SetWindowAvailable(bool available) { gWindowAvailable = available; }

// Any value other than "overlay" or "fake" is treated as "auto". The setting is read on each call,
// so a change takes effect from the next show.
bool UsesOverlay() {
    auto v = Settings::Find("AdSdkFace");
    std::string face = v ? Lower(*v) : "auto";
    if (face == "overlay") return true;
    if (face == "fake") return false;
    return gWindowAvailable;
}

GameObject* ActiveOverlay() { return S().overlay.get(); }

const char* Name(InitializationError e) {
    switch (e) {
        case InitializationError::InternalError: return "INTERNAL_ERROR";
        case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
        default: return "UNKNOWN";
    }
}
const char* Name(LoadError e) {
    switch (e) {
        case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
        case LoadError::InternalError: return "INTERNAL_ERROR";
        case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case LoadError::NoFill: return "NO_FILL";
        case LoadError::Timeout: return "TIMEOUT";
        default: return "UNKNOWN";
    }
}
const char* Name(ShowError e) {
    switch (e) {
        case ShowError::NotInitialized: return "NOT_INITIALIZED";
        case ShowError::NotReady: return "NOT_READY";
        case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case ShowError::NoConnection: return "NO_CONNECTION";
        case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case ShowError::InternalError: return "INTERNAL_ERROR";
        default: return "UNKNOWN";
    }
}

// ---------------------------------------------------------------- rewarded-video SDK

void RewardedVideoSdk::Initialize(const std::string& gameId, bool testMode, Component* listener) {
    (void)testMode;
    State& s = S();
    Ref<Component> ref = Ref<Component>::From(listener);
    // Asked before the id is checked, so an attempt with an empty id still counts and is then
    // forced to fail.
    bool ok = NextInit();
    if (gameId.empty()) ok = false;
    s.rvInitializing = ok;
    Deliver<RewardedVideoListener>(ref, [ok, empty = gameId.empty()](RewardedVideoListener& l) {
        S().rvInitializing = false;
        // Set just before the listener is told, so it can call Load from OnInitializationComplete.
        // A failed repeat initialisation turns the flag off again.
        S().rvInitialized = ok;
        if (ok) l.OnInitializationComplete();
        else if (empty) l.OnInitializationFailed(InitializationError::InvalidArgument, "no game id");
        else l.OnInitializationFailed(InitializationError::InternalError, "the advert service did not answer");
    });
}

void RewardedVideoSdk::Load(const std::string& adUnitId, Component* listener) {
    Ref<Component> ref = Ref<Component>::From(listener);
    // Returning before NextLoad leaves the queued answers and the load counter untouched.
    if (!S().rvInitialized) {
        Deliver<RewardedVideoListener>(ref, [adUnitId](RewardedVideoListener& l) {
            l.OnAdFailedToLoad(adUnitId, LoadError::InitializeFailed, "the SDK is not initialised");
        });
        return;
    }
    bool ok = NextLoad();
    Deliver<RewardedVideoListener>(ref, [adUnitId, ok](RewardedVideoListener& l) {
        if (ok) {
            // Recorded before the callback, so the listener can show the unit straight from
            // OnAdLoaded.
            S().rvLoaded.insert(adUnitId);
            l.OnAdLoaded(adUnitId);
        } else {
            l.OnAdFailedToLoad(adUnitId, LoadError::NoFill, "no advert to show");
        }
    });
}

void RewardedVideoSdk::Show(const std::string& adUnitId, Component* listener) {
    State& s = S();
    Ref<Component> ref = Ref<Component>::From(listener);
    auto fail = [&](ShowError e, const char* msg) {
        // Copies the id and error, since delivery happens after Show has returned. Keeping the
        // bare `msg` pointer works because callers pass string literals.
        Deliver<RewardedVideoListener>(
            ref, [adUnitId, e, msg](RewardedVideoListener& l) { l.OnShowFailure(adUnitId, e, msg); });
    };
    if (!s.rvInitialized) return fail(ShowError::NotInitialized, "the SDK is not initialised");
    if (s.showing) return fail(ShowError::AlreadyShowing, "another advert is showing");
    // The erase both tests for the loaded advert and uses it up. It comes last so that a show
    // refused for another reason keeps its advert. A playback failure later does not give it back.
    if (!s.rvLoaded.erase(adUnitId)) return fail(ShowError::NotReady, "no advert loaded for this unit");
    // Queued ahead of PlayShow, so the start is delivered before any outcome.
    Deliver<RewardedVideoListener>(ref, [adUnitId](RewardedVideoListener& l) { l.OnShowStart(adUnitId); });
    PlayShow([ref, adUnitId](ShowOutcome o) {
        if (!ref) return;
        auto* l = dynamic_cast<RewardedVideoListener*>(ref.get());
        if (!l) return;
        if (o == ShowOutcome::Failed)
            l->OnShowFailure(adUnitId, ShowError::VideoPlayerError, "the video could not be played");
        else
            l->OnShowComplete(adUnitId,
                              o == ShowOutcome::Completed ? CompletionState::Completed : CompletionState::Skipped);
    });
}

bool RewardedVideoSdk::isInitialized() { return S().rvInitialized; }

// Leaves `showing` and the script alone, so a show in progress still blocks new ones.
void RewardedVideoSdk::Reset() {
    State& s = S();
    s.rvInitialized = s.rvInitializing = false;
    s.rvLoaded.clear();
}

// ---------------------------------------------------------------- mediation SDK

void MediationSdk::SetLogDebug(bool on) { S().medLogDebug = on; }
bool MediationSdk::logDebug() { return S().medLogDebug; }

void MediationSdk::InitSDK(const std::string& appId, const std::string& appKey) {
    // NextInit stands first in the condition so that the attempt is counted even with an empty id
    // or key. The result applies at once and no listener is called.
    S().medInitialized = NextInit() && !appId.empty() && !appKey.empty();
}

void MediationSdk::SetRewardedVideoListener(std::weak_ptr<MediationRewardedListener> listener) {
    S().medListener = std::move(listener);
}

namespace {
// Looks the listener up at delivery, so a call goes to whichever listener is registered by then,
// not the one present at the request.
void ToListener(std::function<void(MediationRewardedListener&)> call) {
    Later([call] {
        if (auto l = S().medListener.lock()) call(*l);
    });
}
}  // namespace

void MediationSdk::LoadVideoAd(const std::string& placementId, const std::map<std::string, std::string>&) {
    // Short-circuits when not initialised, so no scripted answer is consumed.
    bool ok = S().medInitialized && NextLoad();
    // Captured now so that the error code reflects the moment of the request, even if the SDK is
    // reset before delivery.
    bool inited = S().medInitialized;
    ToListener([placementId, ok, inited](MediationRewardedListener& l) {
        if (ok) {
            S().medReady.insert(placementId);
            l.onRewardedVideoAdLoaded(placementId);
        } else {
            l.onRewardedVideoAdLoadFail(placementId, inited ? "4001" : "2002", inited ? "no fill" : "not initialised");
        }
    });
}

bool MediationSdk::HasAdReady(const std::string& placementId) { return S().medReady.count(placementId) > 0; }

void MediationSdk::ShowAd(const std::string& placementId) {
    State& s = S();
    // While a show runs the erase is not reached, so the placement stays ready. Both refusals
    // report the same code.
    if (s.showing || !s.medReady.erase(placementId)) {
        ToListener([placementId](MediationRewardedListener& l) {
            l.onRewardedVideoAdPlayFail(placementId, "3001", "no video ready");
        });
        return;
    }
    ToListener([placementId](MediationRewardedListener& l) { l.onRewardedVideoAdPlayStart(placementId, "{}"); });
    PlayShow([placementId](ShowOutcome o) {
        auto l = S().medListener.lock();
        if (!l) return;
        if (o == ShowOutcome::Failed) {
            l->onRewardedVideoAdPlayFail(placementId, "3002", "the video could not be played");
            return;
        }
        // A completed show sends play end, reward, then closed with true; a skipped one sends only
        // closed with false. A failed one has already returned and gets no closed call.
        bool reward = o == ShowOutcome::Completed;
        if (reward) {
            l->onRewardedVideoAdPlayEnd(placementId, "{}");
            l->onReward(placementId, "{}");
        }
        l->onRewardedVideoAdPlayClosed(placementId, reward, "{}");
    });
}

MediationSdk::ConsentLevel MediationSdk::GetConsentLevel() { return S().medConsent; }
void MediationSdk::SetConsentLevel(ConsentLevel level) { S().medConsent = level; }
void MediationSdk::ShowConsentDialog() { ++S().script.consentDialogCalls; }

void MediationSdk::Reset() {
    State& s = S();
    s.medInitialized = false;
    s.medConsent = ConsentLevel::Unknown;
    s.medReady.clear();
    s.medListener.reset();
}

}  // namespace engine::ads
