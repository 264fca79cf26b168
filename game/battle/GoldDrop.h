#pragma once
// A coin dropped by a killed enemy. It hops out sideways under 2D physics on the battle UI,
// settles where it fell back to the height it appeared at, and waits to be pressed; a pressed
// coin flies to the gold counter in 0.7 s of game time and then pays StatsController::GoldPerCoin
// battle gold. A coin pays once, however often (or by however many touches) it is pressed.
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class GoldDrop : public engine::Component {
public:
    engine::Ref<engine::Rigidbody2D> rgBody2d;
    float firstY = 0;

    void OnTouchIn();
    bool isFlying() const { return isFlying_; }
    bool isResting() const { return !rgBody2d && !isFlying_ && started_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool isFlying_ = false;
    bool started_ = false;
};

}  // namespace game
