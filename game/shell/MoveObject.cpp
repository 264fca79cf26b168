/*
 * Moves one object in two ways: Start launches the timer and tweens that run by themselves, while
 * Update applies slide and spin frame by frame. The timer only flips direction flags, which Update
 * reads on its next pass. The pulse and the x or y spin both go through ApplyScale, so neither
 * overwrites the other's share of the scale.
 */
#include "game/shell/MoveObject.h"

#include <cmath>

#include "engine/World.h"

namespace game {

void MoveObject::Awake() {
    // InvokeRepeating in Start finds the method by this name, so the two strings must match.
    RegisterMethod("Reverse", [this](const std::any&) { Reverse(); });
}

void MoveObject::Start() {
    // Taken before the pulse or a spin writes a scale, because ApplyScale builds on this value.
    baseScale_ = transform()->localScale();
    // A period of zero would flip every frame; such a mover never flips.
    if (timeToMoveReverse > 0) InvokeRepeating("Reverse", timeToMoveReverse, timeToMoveReverse);
    if (isScale && time > 0) {
        // The pulse grows from the size the object has now.
        size_ = baseScale_.x;
        PulseTo(maxSize, true);
    }
    if (isAutoDestroy) engine::Object::Destroy(gameObject(), timeToDestroy);
}

// Both flags start false, so a looping mover first travels against its axis and turns at the first
// flip.
void MoveObject::Reverse() {
    isMoveRight_ = !isMoveRight_;
    isMoveUp_ = !isMoveUp_;
}

// Each finished tween starts the next towards the other bound: with minSize 1 and maxSize 2 the
// targets run 2, 1, 2 and so on. The callbacks hold a Ref, so they do nothing once the mover is
// destroyed.
void MoveObject::PulseTo(float size, bool growing) {
    auto self = engine::Ref<MoveObject>::From(this);
    engine::Tween::Value(gameObject(), size_, size, time, [self](float v) {
        if (MoveObject* me = self.get()) {
            me->size_ = v;
            me->ApplyScale();
        }
    }).OnComplete([self, growing] {
        if (MoveObject* me = self.get()) me->PulseTo(growing ? me->minSize : me->maxSize, !growing);
    });
}

void MoveObject::ApplyScale() {
    const float rad = 3.14159265f / 180;
    const float sx = isScale ? size_ : baseScale_.x;
    const float sy = isScale ? size_ : baseScale_.y;
    // The cosine fakes a turn in depth: 60 degrees halves the size, 90 flattens it to zero and 180
    // mirrors it.
    transform()->SetLocalScale({sx * std::cos(spinY_ * rad), sy * std::cos(spinX_ * rad), baseScale_.z});
}

void MoveObject::Update() {
    const float dt = engine::Time::deltaTime();
    if (isMove && !isMovingToPosition_) {
        // A moveSpeed of 100 gives one unit per second.
        const float step = moveSpeed * dt / 100;
        engine::Transform* t = transform();
        const float a = t->rotation() * 3.14159265f / 180;
        const engine::Vec3 right{std::cos(a), std::sin(a), 0}, up{-std::sin(a), std::cos(a), 0};
        auto along = [t](engine::Vec3 axis, float d) { t->Translate({axis.x * d, axis.y * d, 0}); };
        switch (move) {
            case Move::Horizontal: along(right, step); break;
            case Move::LoopHorizontal: along(right, isMoveRight_ ? step : -step); break;
            case Move::Vertical: along(up, step); break;
            case Move::LoopVertical: along(up, isMoveUp_ ? step : -step); break;
            case Move::ToPosition:
            case Move::ToPositionLoop:
                // Set even without a target, so the tween starts only once and this block is
                // skipped from then on.
                isMovingToPosition_ = true;
                if (engine::GameObject* target = toPosition.get()) {
                    auto tw = engine::Tween::Move(gameObject(), target->transform()->position(), timeToMoveToPosition);
                    if (move == Move::ToPositionLoop)
                        tw.SetEase(engine::Ease::OutQuint).SetLoops(9999, engine::LoopType::Restart);
                }
                break;
            case Move::ToPositionLoopFromStart:
                // One step along x, then the mover rests where it is.
                isMovingToPosition_ = true;
                along(right, step);
                break;
        }
    }
    if (isRotation) {
        // A rotateSpeed of 18 gives 360 degrees per second.
        const float deg = rotateSpeed * dt * 20;
        switch (rotateDirection) {
            case RotateDirection::Z: transform()->SetLocalRotation(transform()->localRotation() + deg); break;
            case RotateDirection::X:
                spinX_ = std::fmod(spinX_ + deg, 360.0f);
                ApplyScale();
                break;
            case RotateDirection::Y:
                spinY_ = std::fmod(spinY_ + deg, 360.0f);
                ApplyScale();
                break;
        }
    }
}

}  // namespace game
