/*
 * Animates object values over time, in two separate ways. Tweens made by the factories are records
 * in a per-world manager, whose Step runs as a system in the Animate stage, reads each start value
 * when the delay is over, applies eased progress and drops finished records. A Tween handle only
 * refers weakly to its record, so its settings and controls do nothing once the record is gone.
 * Tween components keep their own progress factor instead, advance it in Update and pass the eased
 * value to their Apply. Both share EaseValue and the exact-ended interpolation helpers.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/Core.h"

namespace engine {

// ---- eases ----

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// Due times are met on the first frame at or after them; sums of frame deltas drift by a few ulps.
constexpr double kEps = 1e-7;

// Four parabolas that meet at height 1. As n is d squared, the first reaches 1 at t = 1/d. Each
// later one is centred between its ends and raised so that it also ends at 1: at t = 2/d the
// second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75. Change n, d or an offset alone and the
// curve jumps at the joins.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

// Maps linear progress to eased progress. The input is clamped to 0..1 but the result is not: the
// back eases leave that range, so receivers must cope with values slightly below the start or
// beyond the end.
float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    // The ends are returned exactly, since the sine and cosine forms may miss 0 or 1 by a rounding
    // error and LerpExact compares with exact 0 and 1.
    if (t == 0 || t == 1) return t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutQuint: {
            const float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::InOutBack: {
            // Each half of this curve is scaled to half height, so the swing is enlarged to keep
            // the dip at about 0.1.
            const float c = kBack * 1.525f;
            float u = 2 * t;
            if (u < 1) return u * u * ((c + 1) * u - c) / 2;
            u -= 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // Two half-size bounces joined at 0.5. For t = 0.25 the first half gives (1 -
        // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // An ease without a case above runs linearly.
    return t;
}

// ---- state ----

namespace {
Vec3 LerpExact(Vec3 a, Vec3 b, float t) {
    if (t == 1) return b;
    if (t == 0) return a;
    return a + (b - a) * t;
}
// The end values are returned as they are because a + (b - a) can miss b in floats: from 1e8 to 1
// the difference rounds to -1e8 and the sum is 0. Other t, including those outside 0..1,
// interpolate or extrapolate.
float LerpExact(float a, float b, float t) {
    if (t == 1) return b;
    if (t == 0) return a;
    return a + (b - a) * t;
}
// Channels are not clamped, so a back ease can take them outside the range between the two
// colours.
Color LerpColor(Color a, Color b, float t) {
    if (t == 1) return b;
    if (t == 0) return a;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The colour of a widget, a sprite or a text; nullptr for any other component.
Color* ColorOf(Component* c) {
    if (auto* w = dynamic_cast<ui::Widget*>(c)) return &w->color;
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) return &s->color;
    if (auto* t = dynamic_cast<TextRenderer*>(c)) return &t->color;
    return nullptr;
}

// The alpha a fade changes, by the kind of component found when the fade was made.
enum class AlphaOf : std::uint8_t { Fadeable, Sprite, Text };
// The casts are unchecked: `kind` must be the one Fade found for this very component, and must not
// be Fadeable.
float& SpriteOrTextAlpha(Component* c, AlphaOf kind) {
    return kind == AlphaOf::Sprite ? static_cast<SpriteRenderer*>(c)->color.a : static_cast<TextRenderer*>(c)->color.a;
}
}  // namespace

namespace detail {
// One running tween: what it changes, with its start and end values, held in the record itself
// (records come from the engine's block pool, so starting a tween allocates nothing once warm).
struct TweenState {
    enum class What : std::uint8_t { Position, LocalPosition, LocalScale, Alpha, Colour, Value };
    What what = What::Value;
    AlphaOf alphaOf = AlphaOf::Fadeable;
    Ref<GameObject> owner;  // also the object a move or a scale changes
    Ref<Component> target;  // a fade's or a tint's component; empty otherwise
    // Tells a tween that never had a component from one whose component has since gone; only the
    // second counts as dead.
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    // Number of runs: at least 1, or -1 for endless.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    Clock clock = Clock::Game;
    // Both clocks are noted at creation, so SetClock can be called later and still find the right
    // starting time.
    double createdGame = 0, createdReal = 0;
    // Set once the start value has been read, which happens when the delay is over and not at
    // creation.
    bool started = false;
    // Only a mark: the record stays in the manager's list until the end of the next Step, so loops
    // over the list are not disturbed.
    bool done = false;
    Vec3 fromVec{}, toVec{};
    Color fromColor{}, toColor{};
    float fromValue = 0, toValue = 0;
    std::function<void(float)> onValue;  // a Value tween's receiver
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // An object or component waiting to be destroyed already counts as gone. Capture and Apply use
    // the references without checks, so this is asked before a step touches them.
    bool Alive() const {
        GameObject* o = owner.get();
        if (!o || o->destroyPending()) return false;
        if (hasTarget) {
            Component* c = target.get();
            if (!c || c->destroyPending()) return false;
        }
        return true;
    }
    // Reads the start value (a Value tween's is given).
    void Capture() {
        switch (what) {
            case What::Position: fromVec = owner->transform()->position(); break;
            case What::LocalPosition: fromVec = owner->transform()->localPosition(); break;
            case What::LocalScale: fromVec = owner->transform()->localScale(); break;
            case What::Alpha:
                fromValue = alphaOf == AlphaOf::Fadeable ? dynamic_cast<Fadeable*>(target.get())->GetAlpha()
                                                         : SpriteOrTextAlpha(target.get(), alphaOf);
                break;
            case What::Colour: fromColor = *ColorOf(target.get()); break;
            case What::Value: break;
        }
    }
    // Applies an eased progress (0 start, 1 end).
    void Apply(float e) {
        switch (what) {
            case What::Position: owner->transform()->SetPosition(LerpExact(fromVec, toVec, e)); break;
            case What::LocalPosition: owner->transform()->SetLocalPosition(LerpExact(fromVec, toVec, e)); break;
            case What::LocalScale: owner->transform()->SetLocalScale(LerpExact(fromVec, toVec, e)); break;
            case What::Alpha: {
                const float a = LerpExact(fromValue, toValue, e);
                if (alphaOf == AlphaOf::Fadeable) dynamic_cast<Fadeable*>(target.get())->SetAlpha(a);
                else SpriteOrTextAlpha(target.get(), alphaOf) = a;
                break;
            }
            case What::Colour: *ColorOf(target.get()) = LerpColor(fromColor, toColor, e); break;
            case What::Value:
                if (onValue) onValue(LerpExact(fromValue, toValue, e));
                break;
        }
    }
    double Now(const World& w) const { return clock == Clock::Game ? w.time() : w.unscaledTime(); }
    // Worked out anew on each call, so changing the delay or the clock also shifts a tween that is
    // already running. Created at time 10 with a delay of 0.5, it starts at 10.5.
    double StartAt() const { return (clock == Clock::Game ? createdGame : createdReal) + delay; }
    // Progress at the end of the last run (a yoyo with an even number of runs ends at the start).
    float EndProgress() const { return loopType == LoopType::Yoyo && loops > 1 && (loops - 1) % 2 == 1 ? 0.0f : 1.0f; }
};
}  // namespace detail

namespace {

using detail::TweenState;

// Keeps an exception from one tween's step or callback from stopping the pass over the others; it
// is logged and the caller goes on.
template <class F>
void Guarded(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("unhandled error in tween ") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("unhandled error in tween ") + what);
    }
}

// Owns the running tweens: the list holds the lasting references, while handles hold weak ones.
struct TweenManager {
    World* world = nullptr;
    std::vector<std::shared_ptr<TweenState>> tweens;

    void Step() {
        // Tweens made during this pass wait for the next frame.
        for (size_t i = 0, n = tweens.size(); i < n; ++i) {
            // Held by a copy of the pointer, since a callback may start a tween and make the
            // vector reallocate.
            std::shared_ptr<TweenState> s = tweens[i];
            if (!s->done) Advance(*s);
        }
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](auto& s) { return s->done; }), tweens.end());
    }

    void Advance(TweenState& s) {
        // A tween whose object or component is gone ends silently, without its completion
        // callback.
        if (!s.Alive()) {
            s.done = true;
            return;
        }
        double now = s.Now(*world);
        double start = s.StartAt();
        if (!s.started) {
            if (now + kEps < start) return;
            s.started = true;
            Guarded("start", [&] { s.Capture(); });
            if (!s.Alive()) {
                s.done = true;
                return;
            }
        }
        double elapsed = std::max(0.0, now - start);
        // Without a length there are no runs to count, so it finishes at once, even when set to
        // loop endlessly.
        if (s.duration <= 0) {
            Finish(s);
            return;
        }
        // Whole runs completed so far. With duration 0.5 and elapsed 0.8 this is 1, and the
        // fraction below is 0.6; a yoyo runs odd runs backwards and so takes t = 0.4. A negative
        // loop count never reaches the finish below.
        double runs = std::floor((elapsed + kEps) / s.duration);
        if (s.loops > 0 && runs >= s.loops) {
            Finish(s);
            return;
        }
        // The tolerance can count a run as complete a hair early, which would make the remainder
        // slightly negative; it is then taken as 0.
        float frac = static_cast<float>(std::max(0.0, elapsed - runs * s.duration) / s.duration);
        bool back = s.loopType == LoopType::Yoyo && static_cast<long long>(runs) % 2 == 1;
        float t = back ? 1 - frac : frac;
        Guarded("step", [&] { s.Apply(EaseValue(s.ease, t)); });
        // Asked again because a value receiver may just have destroyed the owner.
        if (s.onUpdate && s.Alive()) Guarded("update callback", s.onUpdate);
    }

    // Jumps to the end value, whatever delay or time is left, then reports completion. Shared by
    // the normal end of a tween and by the calls that complete it early.
    static void Finish(TweenState& s) {
        // A tween completed during its delay has not read its start value yet, and a yoyo with an
        // even number of runs ends on that value.
        if (!s.started) {
            s.started = true;
            Guarded("start", [&] { s.Capture(); });
        }
        if (!s.Alive()) {
            s.done = true;
            return;
        }
        Guarded("step", [&] { s.Apply(EaseValue(s.ease, s.EndProgress())); });
        if (s.onUpdate && s.Alive()) Guarded("update callback", s.onUpdate);
        // Marked before the completion callback, so that killing or completing this tween from
        // inside it returns at once and does not finish it twice.
        s.done = true;
        if (s.onComplete && s.Alive()) {
            // Moved out first, so the callback can set another one without destroying the function
            // being run, and its captures are released when it returns.
            auto cb = std::move(s.onComplete);
            s.onComplete = nullptr;
            Guarded("completion callback", cb);
        }
    }
};

// One manager per world, a service of the world (so it ends with the world).
std::shared_ptr<TweenManager> Manager(World& w) {
    // Created on the first tween of a world; later calls find the service, so the step system is
    // added only once.
    if (auto m = w.Service<TweenManager>()) return m;
    auto m = std::make_shared<TweenManager>();
    m->world = &w;
    w.AddSystem(Stage::Animate, [m] { m->Step(); });
    w.SetService(m);
    return m;
}

// Creates the record and puts it in the list at once. Settings chained onto the returned handle
// still count, as the first step comes later. Throws when there is no owner.
std::shared_ptr<TweenState> NewState(GameObject* owner, TweenState::What what, float duration) {
    if (!owner) throw std::invalid_argument("a tween needs an owner object");
    World& w = owner->world() ? *owner->world() : World::Require();
    auto m = Manager(w);
    auto s = std::allocate_shared<TweenState>(detail::BlockAllocator<TweenState>());
    s->what = what;
    s->owner = owner->ref();
    s->duration = duration;
    s->createdGame = w.time();
    s->createdReal = w.unscaledTime();
    m->tweens.push_back(s);
    return s;
}

}  // namespace

// ---- factories ----

Tween Tween::Move(GameObject* target, Vec3 to, float duration) {
    // Only the end is given here; the start is the position found when the delay is over, so a
    // delayed move sets out from wherever the object is by then.
    auto s = NewState(target, TweenState::What::Position, duration);
    s->toVec = to;
    return Tween(s);
}

Tween Tween::MoveLocal(GameObject* target, Vec3 to, float duration) {
    auto s = NewState(target, TweenState::What::LocalPosition, duration);
    s->toVec = to;
    return Tween(s);
}

Tween Tween::Scale(GameObject* target, Vec3 to, float duration) {
    auto s = NewState(target, TweenState::What::LocalScale, duration);
    s->toVec = to;
    return Tween(s);
}

Tween Tween::Fade(Component* target, float to, float duration) {
    if (!target) throw std::invalid_argument("fade of no component");
    // Fadeable is tried first, so a component offering its own alpha is faded through that. The
    // kind is settled before a record is made, so a refused component leaves nothing in the list.
    AlphaOf kind;
    if (dynamic_cast<Fadeable*>(target)) kind = AlphaOf::Fadeable;
    else if (dynamic_cast<SpriteRenderer*>(target)) kind = AlphaOf::Sprite;
    else if (dynamic_cast<TextRenderer*>(target)) kind = AlphaOf::Text;
    else throw std::invalid_argument("fade of a component that has no alpha");
    auto s = NewState(target->gameObject(), TweenState::What::Alpha, duration);
    s->alphaOf = kind;
    s->target = target->ref();
    s->hasTarget = true;
    s->toValue = to;
    return Tween(s);
}

Tween Tween::Tint(Component* target, Color to, float duration) {
    if (!target || !ColorOf(target)) throw std::invalid_argument("tint of a component that has no colour");
    auto s = NewState(target->gameObject(), TweenState::What::Colour, duration);
    s->target = target->ref();
    s->hasTarget = true;
    s->toColor = to;
    return Tween(s);
}

// Both ends are given, so nothing is read at the start. The owner only ties the tween to a
// lifetime, and an empty receiver is allowed.
Tween Tween::Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> onValue) {
    auto s = NewState(owner, TweenState::What::Value, duration);
    s->fromValue = from;
    s->toValue = to;
    s->onValue = std::move(onValue);
    return Tween(s);
}

// Returns how many unfinished tweens of the owner were ended, 0 for a null owner. With `complete`
// they jump to their end values and call back; otherwise values stay as they are and no callback
// runs.
int Tween::KillAll(GameObject* owner, bool complete) {
    if (!owner) return 0;
    World* w = owner->world() ? owner->world() : World::Current();
    auto m = w ? w->Service<TweenManager>() : nullptr;
    if (!m) return 0;
    // By index, each tween held while it finishes: a completion callback may start tweens (they
    // join the end of the list and are not killed) or kill others.
    int n = 0;
    for (size_t i = 0, count = m->tweens.size(); i < count; ++i) {
        std::shared_ptr<TweenState> s = m->tweens[i];
        if (s->done || s->owner.get() != owner) continue;
        ++n;
        if (complete) TweenManager::Finish(*s);
        else s->done = true;
    }
    return n;
}

// A null owner counts the live tweens of the whole current world.
int Tween::Count(GameObject* owner) {
    World* w = owner && owner->world() ? owner->world() : World::Current();
    auto m = w ? w->Service<TweenManager>() : nullptr;
    if (!m) return 0;
    int n = 0;
    for (auto& s : m->tweens)
        if (!s->done && s->Alive() && (!owner || s->owner.get() == owner)) ++n;
    return n;
}

// ---- settings and control ----

Tween& Tween::SetEase(Ease ease) {
    if (auto s = s_.lock()) s->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto s = s_.lock()) s->delay = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto s = s_.lock()) {
        // Any negative count means endless and 0 becomes one run: -5 gives -1, 0 gives 1, 3 stays
        // 3.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::SetClock(Clock clock) {
    if (auto s = s_.lock()) s->clock = clock;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = s_.lock()) s->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto s = s_.lock()) s->onUpdate = std::move(fn);
    return *this;
}

// Without `complete` the value stays where the last step left it and no completion callback runs.
void Tween::Kill(bool complete) {
    auto s = s_.lock();
    if (!s || s->done) return;
    if (complete) TweenManager::Finish(*s);
    else s->done = true;
}

void Tween::Complete() {
    auto s = s_.lock();
    if (!s || s->done) return;
    if (s->loops < 0) {
        // An endless loop completes at the end of its current run.
        s->loops = 1;
        s->loopType = LoopType::Restart;
    }
    TweenManager::Finish(*s);
}

bool Tween::IsActive() const {
    auto s = s_.lock();
    return s && !s->done && s->Alive();
}

// The length of a single run, without delay or loops; 0 once the record is gone.
float Tween::duration() const {
    auto s = s_.lock();
    return s ? s->duration : 0;
}

// ---- tween components ----

void TweenComponent::Play(bool forward) {
    // The factor is left alone, so playing carries on from the current point, after waiting the
    // delay again. Call ResetToBeginning afterwards to start over in the new direction.
    direction_ = forward ? 1.0f : -1.0f;
    delayPending_ = true;
    SetEnabled(true);
}

// The beginning depends on the direction: 0 forwards, 1 backwards. Nothing is applied until the
// next Sample or Update.
void TweenComponent::ResetToBeginning() { factor_ = direction_ > 0 ? 0.0f : 1.0f; }

// Stores the factor before easing, so that Update can go on adding linear steps to it.
void TweenComponent::Sample(float factor) {
    factor_ = Clamp01(factor);
    Apply(EaseValue(ease, factor_));
}

// The delay is read on the first step, so that settings made right after AddComponent count.
void TweenComponent::OnEnable() { delayPending_ = true; }

void TweenComponent::Update() {
    World& w = World::Require();
    float dt = static_cast<float>(ignoreTimeScale ? w.unscaledDeltaTime() : w.deltaTime());
    if (delayPending_) {
        delayPending_ = false;
        delayLeft_ = delay;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time left over after the delay goes into the animation: with 0.1 left and a frame of
        // 0.25, the first step gets 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // A duration of zero or less covers the whole range in one step.
    float step = duration > 0 ? dt / duration : 1.0f;
    float f = factor_ + step * direction_;
    bool finished = false;
    switch (style) {
        case Style::Once:
            if (f >= 1 || f <= 0) {
                f = Clamp01(f);
                finished = true;
            }
            break;
        case Style::Loop:
            // Keeps the fraction: 2.25 becomes 0.25, and -0.25 becomes 0.75 in the branch below.
            // Exactly 1 is kept, so the end value can be shown.
            if (f > 1) f -= std::floor(f);
            else if (f < 0) f += std::ceil(-f);
            break;
        case Style::PingPong:
            // Reflected at the ends; the direction turns with each reflection.
            while (f > 1 || f < 0) {
                // A long frame may reflect more than once: 2.5 becomes -0.5, then 0.5, and two
                // turns leave the direction as it was.
                f = f > 1 ? 2 - f : -f;
                direction_ = -direction_;
            }
            break;
    }
    Sample(f);
    if (!finished) return;
    // Disabled before the callbacks run, so a callback that calls Play is not switched off again
    // afterwards.
    SetEnabled(false);
    // Copied because a callback may change the list while it is being walked.
    auto callbacks = onFinished;
    for (auto& fn : callbacks)
        if (fn) fn();
}

void TweenColor::Apply(float eased) {
    // Tints every component of the object that has a colour, not just the first.
    for (Component* c : gameObject()->GetComponents<Component>())
        if (Color* col = ColorOf(c)) *col = LerpColor(from, to, eased);
}

// A back ease overshoots here: from 1 to 2, an eased value of 1.1 gives a scale of 2.1.
void TweenScale::Apply(float eased) { transform()->SetLocalScale(LerpExact(from, to, eased)); }

}  // namespace engine
