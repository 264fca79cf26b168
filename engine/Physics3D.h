#pragma once
// 3D rigid bodies (Bullet) with sphere colliders. Each Rigidbody3D is a dynamic sphere of
// `radius` (world units, times the object's largest lossy scale) and `mass`; the world steps in
// the fixed-step stage, after FixedUpdate, and then writes each body's position into its object's
// transform. A position set by code between steps (a spawn, a teleport) moves the body there.
// The rule a caller must know: AddForce is a continuous force, applied over the next world step
// and then cleared, as a physics engine's per-step force is.
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Rigidbody3D : public Component {
public:
    float mass = 1;
    float radius = 0.5f;
    float linearDamping = 0;
    bool useGravity = false;

    void AddForce(Vec3 force);
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Body;  // the Bullet side

private:
    friend class Physics3D;
    Body* body_ = nullptr;
};

class Physics3D {
public:
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    // Bodies in the current world's simulation.
    static int bodyCount();
};

}  // namespace engine
