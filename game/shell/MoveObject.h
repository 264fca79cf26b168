#pragma once
// A decoration mover: slides along its own x or y axis (optionally bouncing between the two
// directions every timeToMoveReverse seconds), moves once or repeatedly to a target, pulses in
// size and spins, and can destroy its object after a while. Switched off, the per-frame slide and
// spin stop; the direction flips, the pulse and the auto-destroy, once started, go on.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Tween.h"

namespace game {

class MoveObject : public engine::Component {
public:
    enum class Move {
        Horizontal = 0,
        LoopHorizontal = 1,
        Vertical = 2,
        LoopVertical = 3,
        ToPosition = 4,
        ToPositionLoop = 5,
        ToPositionLoopFromStart = 6
    };
    enum class RotateDirection { X = 0, Y = 1, Z = 2 };

    bool isMove = true;
    Move move = Move::Horizontal;
    float moveSpeed = 0;
    float timeToMoveReverse = 0;
    float timeToMoveToPosition = 0;
    engine::Ref<engine::GameObject> toPosition;
    bool isScale = false;
    float maxSize = 1, minSize = 1;
    float time = 0;
    bool isRotation = false;
    RotateDirection rotateDirection = RotateDirection::Z;
    float rotateSpeed = 0;
    bool isAutoDestroy = false;
    float timeToDestroy = 0;

    bool isMoveRight() const { return isMoveRight_; }
    bool isMovingToPosition() const { return isMovingToPosition_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Reverse();
    void PulseTo(float size, bool growing);
    void ApplyScale();
    bool isMovingToPosition_ = false;
    bool isMoveRight_ = false;
    bool isMoveUp_ = false;
    float size_ = 1;               // uniform scale of the pulse
    float spinX_ = 0, spinY_ = 0;  // degrees about the local x and y axes (shown by squashing)
    engine::Vec3 baseScale_{1, 1, 1};
};

}  // namespace game
