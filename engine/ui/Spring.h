#pragma once
// A spring mover: eases an object's position towards a target, fast at first and slower as it
// nears, until it arrives (the level map scrolls to a level with one). The step is frame-rate
// independent: each frame covers 1 - e^(-strength x dt) of the remaining way.
//
//   engine::ui::SpringPosition::Begin(map, {-400, 0, 0}, 8).onFinished = [] { ... };
//
// It runs on real time by default (so it moves while the game is paused); disabling the
// component stops it where it is, and enabling it again carries on towards the target.
#include <functional>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine::ui {

// One step of a spring from `from` towards `to` after `dt` seconds at `strength` per second.
Vec3 SpringStep(Vec3 from, Vec3 to, float strength, float dt);

class SpringPosition : public Component {
public:
    Vec3 target{};
    float strength = 10;      // per second
    bool worldSpace = false;  // target is a world position (else local)
    bool ignoreTimeScale = true;
    float arriveDistance = 0.5f;       // closer than this, it snaps to the target and finishes
    std::function<void()> onFinished;  // once it arrives (the component then disables itself)

    // Adds (or reuses) the object's spring and starts it towards `position` at `strength`.
    static SpringPosition* Begin(GameObject* go, Vec3 position, float strength);

    bool arrived() const { return arrived_; }
    void OnEnable() override { arrived_ = false; }
    void Update() override;

private:
    Vec3 position() const;
    void SetPosition(Vec3 p);
    bool arrived_ = false;
};

}  // namespace engine::ui
