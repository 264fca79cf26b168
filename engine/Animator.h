#pragma once
// Animators: named states, each a clip of sprite frames, shown on a SpriteRenderer.
//
// The one rule a caller must know: the normalized time of the current state is the time played
// (game time × animator speed × clip speed) divided by the clip's length; it keeps growing past
// 1 when the clip does not loop, and the last frame stays shown. Animators advance in the world's
// Stage::Animate (after Update and the timed calls, before LateUpdate), so a LateUpdate may
// change the sprite an animator has just set (a "same frame name, other folder" swap), and that
// sprite stays until the animator shows another frame.
//
//   animator->LoadController("Animations/Units/Unit_01");   // assets/Animations/Units/Unit_01.json
//   animator->Play("Shoot");                                // from normalized time 0
//   if (animator->normalizedTime() > 1) { ... }             // a clip that does not loop is done
//
// Clip files: {"states": {"Idle": {"frames": ["Textures/.../Idle_0", ...], "length": 0.8,
// "loop": true, "speed": 1}, ...}, "default": "Idle"}.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace engine {

class SpriteRenderer;

namespace detail {
struct AnimatorSystem;
}

struct AnimationClip {
    std::string name;
    std::vector<std::string> frames;  // sprite resource paths, shown in equal shares of the length
    float length = 1;                 // seconds at speed 1 (> 0)
    bool loop = true;
    float speed = 1;
};

class Animator : public Component {
public:
    // Playback speed of every state (0 stands still; negative values count as 0).
    float speed = 1;
    void SetSpeed(float s) { speed = s; }

    // Adds (or replaces) the state named after the clip on layer 0. The first state added is the
    // default state, shown from the start. Throws std::invalid_argument for an empty name or a
    // length that is not above 0.
    void AddState(AnimationClip clip);
    // Reads the states of a clip file by resource path; its "default" becomes the default state.
    // False (with the reason logged as an error) when the file is missing or malformed; the
    // states already held are then kept as they were.
    bool LoadController(const std::string& resourcePath);
    bool HasState(const std::string& state) const;
    const AnimationClip* FindState(const std::string& state) const;

    // Plays a state from `normalizedTime` (a state already playing restarts). An unknown state or
    // a layer other than 0 is logged as a warning and changes nothing.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);

    // The current state's name ("" when the animator has no state; "" for layers other than 0).
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsName(const std::string& state) const { return CurrentStateName() == state; }
    float normalizedTime(int layer = 0) const;
    // States change at once: there are no transitions.
    bool IsInTransition(int /*layer*/ = 0) const { return false; }
    // The frame index of the current state that is shown (-1 when none).
    int currentFrame() const { return shownFrame_; }

    // The sprite renderer that shows the frames: by default the one on the same object.
    void SetTarget(SpriteRenderer* target);
    SpriteRenderer* target() const;

    // Advances by `seconds` of game time (the Animate stage calls it with the frame's delta).
    void Advance(double seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    friend struct detail::AnimatorSystem;
    // Shows the frame time_ falls on, unless the frame shown is known to be still right.
    void Show() {
        if (current_ >= 0 && !(time_ < steadyUntil_ && current_ == shownState_)) ShowFrame();
    }
    void ShowFrame();
    // Forgets the frame shown: the next Show picks it from scratch.
    void Reshow() {
        shownFrame_ = -1;
        steadyUntil_ = -1e300;
    }
    int FrameIndex(double& steadyUntil) const;
    // Copies the current state's facts into the animator (see clipLength_).
    void CurrentChanged();
    // Makes `state` the current one at `time` seconds into it, its frame picked afresh.
    void Enter(int state, double time);

    // What every frame's Advance and Show read comes first, together: a steady frame reads
    // only these lines of the animator.
    int default_ = -1;
    int current_ = -1;
    double time_ = 0;  // seconds played of the current state (already multiplied by the speeds)
    int shownFrame_ = -1;
    int shownState_ = -1;
    // The frame shown stays right while time_ is below this (time_ only grows between Shows):
    // Show works it out when it picks a frame, a little short of the next frame's start so that
    // rounding never lets it pass a change. Reset (far below any time) with shownFrame_ (Play, a new target
    // or new frames), so that Show then picks the frame from scratch.
    double steadyUntil_ = -1e300;
    // The current clip's facts, copied beside time_ so that Advance and Show do not read the
    // clip in states_: its length, speed (negative as 0), loop flag, frame count and interned
    // frames. Copied by CurrentChanged whenever current_ changes or a state is added or replaced
    // (AddState: the lists may move); nothing else writes a clip once it is held.
    float clipLength_ = 1;
    double clipRate_ = 1;
    bool clipLoop_ = true;
    int clipFrameCount_ = 0;
    const SpriteId* clipFrames_ = nullptr;

    std::vector<AnimationClip> states_;
    std::vector<std::vector<SpriteId>> frameIds_;  // states_' frames, interned when added
    Ref<SpriteRenderer> target_;
    bool targetSet_ = false;
    bool wasDisabled_ = false;
};

}  // namespace engine
