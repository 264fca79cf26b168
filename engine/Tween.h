#pragma once
// Tweens: moves (local or world position), scales, fades and plain float values over time.
//
//   engine::Tween::Move(door, {0, 0, 0}, 0.6f).SetClock(engine::Clock::Real).OnComplete([ref] {...});
//   engine::Tween::Fade(widget, 1.0f, 0.4f).SetEase(engine::Ease::OutQuad);
//   engine::Tween::Value(owner, 0, 1, 2.0f, [](float v) { ... }).SetLoops(-1, engine::LoopType::Yoyo);
//
// Every tween is owned by a game object (the object it moves, or the owner given to Value).
// Tweens advance in the world's Stage::Animate, on game time (scaled; frozen at time scale 0)
// or real time. The start value is read when the tween starts (after its delay). A tween ends
// on the first frame at or after its end time: the end value is applied, then its completion
// callback runs. When its owner (or a fade's target component) is destroyed, the tween is
// dropped silently: it touches nothing and calls nothing afterwards. Tweens keep running while
// their owner is inactive.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Component;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    OutQuint,
};

// The eased progress for t in 0..1 (t is clamped). Back eases overshoot outside 0..1.
float EaseValue(Ease ease, float t);

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every other loop runs back from the end value to the start value
};

// What a fade changes. UI widgets and panels implement it; SpriteRenderer and TextRenderer are
// faded through their colour's alpha without it.
class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

namespace detail {
struct TweenState;
}

// A handle of one tween. Copies refer to the same tween; a handle of a finished or dropped
// tween does nothing.
class Tween {
public:
    Tween() = default;

    // World position of `target` to `to`.
    static Tween Move(GameObject* target, Vec3 to, float duration);
    // Local position of `target` to `to`.
    static Tween MoveLocal(GameObject* target, Vec3 to, float duration);
    // Local scale of `target` to `to`.
    static Tween Scale(GameObject* target, Vec3 to, float duration);
    // Alpha of a component that is Fadeable, a SpriteRenderer or a TextRenderer; the tween is
    // owned by the component's object and also ends with the component. Throws
    // std::invalid_argument for any other component.
    static Tween Fade(Component* target, float to, float duration);
    // Colour (alpha included) of a UI widget, a SpriteRenderer or a TextRenderer; owned and
    // ended like a fade. Throws std::invalid_argument for any other component.
    static Tween Tint(Component* target, Color to, float duration);
    // A float from `from` to `to`, handed to `onValue` every frame; owned by `owner`.
    static Tween Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> onValue);

    // Stops every tween owned by `owner` (with `complete`, each jumps to its end value and runs
    // its completion callback first). Returns how many were running.
    static int KillAll(GameObject* owner, bool complete = false);
    // Running tweens owned by `owner` (every running tween of the world when nullptr).
    static int Count(GameObject* owner = nullptr);

    // Settings; call them right after creating the tween.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `count` runs of the tween (-1: forever; 0 and 1 both mean one run).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Game time (default) or real time (unaffected by the time scale).
    Tween& SetClock(Clock clock);
    Tween& OnComplete(std::function<void()> fn);
    // Runs after every step that changed the value.
    Tween& OnUpdate(std::function<void()> fn);

    // Stops the tween; with `complete`, the end value is applied and the completion callback
    // runs first.
    void Kill(bool complete = false);
    // Jumps to the end value and runs the completion callback (for an endless loop, the end of
    // the current run).
    void Complete();
    // Still running: not finished, not killed, and its owner is alive.
    bool IsActive() const;
    float duration() const;

private:
    explicit Tween(std::shared_ptr<detail::TweenState> s) : s_(std::move(s)) {}
    std::weak_ptr<detail::TweenState> s_;
};

// Tweens as components that are switched on and off: enabled, the tween plays on from where it
// stands; disabled, it holds there. `style` Once stops at the end (running onFinished, then
// disabling itself), Loop starts again from the beginning, PingPong turns back at each end.
// PlayForward/PlayReverse set the direction and enable it; ResetToBeginning puts it back at
// the start of its direction (applied on its next step, or now through Sample).
// They step in Update, on game time or, with ignoreTimeScale, on real time.
class TweenComponent : public Component {
public:
    enum class Style { Once, Loop, PingPong };
    Style style = Style::Once;
    float duration = 1;
    float delay = 0;  // seconds after each enabling before it moves
    Ease ease = Ease::Linear;
    bool ignoreTimeScale = false;
    std::vector<std::function<void()>> onFinished;

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    // Applies the tween at progress `factor` (0 from, 1 to) now.
    void Sample(float factor);
    float factor() const { return factor_; }
    bool forward() const { return direction_ > 0; }

    void OnEnable() override;
    void Update() override;

protected:
    // Applies an eased progress (0 from .. 1 to).
    virtual void Apply(float eased) = 0;

private:
    float factor_ = 0;
    float direction_ = 1;
    float delayLeft_ = 0;
    bool delayPending_ = true;
};

// Tints the object's UI widget, SpriteRenderer or TextRenderer from `from` to `to`.
class TweenColor : public TweenComponent {
public:
    Color from = Color::white();
    Color to = Color::white();

protected:
    void Apply(float eased) override;
};

// Scales the object (local scale) from `from` to `to`.
class TweenScale : public TweenComponent {
public:
    Vec3 from = Vec3::one();
    Vec3 to = Vec3::one();

protected:
    void Apply(float eased) override;
};

}  // namespace engine
