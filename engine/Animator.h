#pragma once
// Animators: named states on layer 0, each a clip of sprite frames with a length, a loop flag and
// a speed. Advanced in the Stage::Animate stage by game time × speed; each step shows the clip's
// current frame on the target SpriteRenderer (the one on the same object unless SetTarget chose
// another). The normalized time of a clip that does not loop keeps growing past 1.
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class SpriteRenderer;

struct AnimationClip {
    std::string name;
    std::vector<std::string> frames;  // sprite resource paths
    float length = 1;                 // seconds at speed 1
    bool loop = true;
    float speed = 1;
};

class Animator : public Component {
public:
    float speed = 1;
    void SetSpeed(float s) { speed = s; }

    void AddState(const AnimationClip& clip);
    // Reads a clip file ("Animations/<Group>/<Name>"): {"states": {name: {"frames": [...],
    // "length": s, "loop": b, "speed": x}}, "default": name}. Throws std::runtime_error when the
    // file is missing or malformed.
    void LoadController(const std::string& resourcePath);
    // Starts `state` at `normalizedTime` (restarting it when it is already playing). An unknown
    // state is logged and changes nothing.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsName(const std::string& state) const { return CurrentStateName() == state; }
    float normalizedTime(int layer = 0) const;
    bool IsInTransition(int /*layer*/ = 0) const { return false; }
    bool HasState(const std::string& state) const { return states_.count(state) > 0; }
    void SetTarget(SpriteRenderer* target);

    void Awake() override;
    // One step of `dt` seconds of game time (the Animate stage calls it).
    void Advance(float dt);

private:
    void ShowFrame();
    std::map<std::string, AnimationClip> states_;
    const AnimationClip* current_ = nullptr;
    std::string currentName_;
    std::string defaultState_;
    float time_ = 0;  // seconds into the current clip at speed 1
    Ref<SpriteRenderer> target_;
    bool explicitTarget_ = false;
};

}  // namespace engine
