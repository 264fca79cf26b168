/*
 * Runs rigid spheres through a Bullet simulation held as a service of the current world. Awake
 * builds a component's body and lists it, OnEnable and OnDisable move it in and out of the
 * dynamics world, and OnDestroy unlists and frees it. At each fixed step, positions changed by
 * code go into Bullet, one step runs, and the resulting positions go back to the transforms.
 * Rotation is not written back.
 */
#include "engine/Physics3D.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/World.h"

namespace engine {

struct Rigidbody3D::Body {
    std::unique_ptr<btSphereShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    // Holds raw pointers to the shape and motion state, so it is declared after them and destroyed
    // first.
    std::unique_ptr<btRigidBody> body;
    Ref<Rigidbody3D> owner;
    // The position at Awake or after the last step; a transform that differs from it was moved by
    // code.
    Vec3 lastWritten{};
    bool inWorld = false;
};

namespace {

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 Ev(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

// One simulation per engine world, stepped in the fixed-step stage.
struct Simulation {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four members above, so it must stay below them: built last, destroyed
    // before them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<Rigidbody3D::Body*> bodies;
    Vec3 gravity{0, -9.81f, 0};

    void Step() {
        // Positions set by code since the last step move their bodies.
        for (auto* b : bodies) {
            if (!b->owner || !b->inWorld) continue;
            const Vec3 p = b->owner->transform()->position();
            // If the last step wrote y = 2 and code then set y = 5, the body jumps to 5, keeping
            // its rotation and velocity.
            if (p.x != b->lastWritten.x || p.y != b->lastWritten.y || p.z != b->lastWritten.z) {
                btTransform t = b->body->getWorldTransform();
                t.setOrigin(Bt(p));
                b->body->setWorldTransform(t);
                b->motion->setWorldTransform(t);
                b->body->activate(true);
            }
            b->body->setGravity(b->owner->useGravity ? Bt(gravity) : btVector3(0, 0, 0));
            b->body->setDamping(b->owner->linearDamping, 0);
        }
        // Zero substeps makes Bullet advance by exactly this time in one step, without
        // interpolation.
        world.stepSimulation(static_cast<btScalar>(World::fixedDeltaTime), 0);
        for (auto* b : bodies) {
            if (!b->owner || !b->inWorld) continue;
            b->lastWritten = Ev(b->body->getWorldTransform().getOrigin());
            b->owner->transform()->SetPosition(b->lastWritten);
            b->body->clearForces();
        }
    }
};

Simulation* Sim(bool create) {
    World* w = World::Current();
    if (!w) return nullptr;
    auto sim = w->Service<Simulation>();
    if (!sim && create) {
        sim = std::make_shared<Simulation>();
        // Bullet's own gravity stays zero because Step sets it per body, which lets useGravity
        // differ between them.
        sim->world.setGravity(btVector3(0, 0, 0));
        w->SetService(sim);
        std::weak_ptr<Simulation> weak = sim;
        // The weak pointer keeps this callback from extending the simulation's life.
        w->AddSystem(Stage::FixedStep, [weak] {
            if (auto s = weak.lock()) s->Step();
        });
    }
    return sim.get();
}

}  // namespace

void Rigidbody3D::Awake() {
    Simulation* sim = Sim(true);
    if (!sim) return;
    body_ = new Body();
    const Vec3 s = transform()->lossyScale();
    // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    // Step doesn't read radius, mass or scale again.
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    body_->shape = std::make_unique<btSphereShape>(radius * scale);
    btVector3 inertia(0, 0, 0);
    body_->shape->calculateLocalInertia(mass, inertia);
    btTransform start;
    start.setIdentity();
    start.setOrigin(Bt(transform()->position()));
    body_->lastWritten = transform()->position();
    body_->motion = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(mass, body_->motion.get(), body_->shape.get(), inertia);
    body_->body = std::make_unique<btRigidBody>(info);
    // The body never falls asleep, so a new force or velocity needs no wake-up call.
    body_->body->setActivationState(DISABLE_DEACTIVATION);
    body_->owner = Ref<Rigidbody3D>::From(this);
    sim->bodies.push_back(body_);
}

void Rigidbody3D::OnEnable() {
    Simulation* sim = Sim(false);
    if (!sim || !body_ || body_->inWorld) return;
    sim->world.addRigidBody(body_->body.get());
    body_->inWorld = true;
}

void Rigidbody3D::OnDisable() {
    Simulation* sim = Sim(false);
    if (!sim || !body_ || !body_->inWorld) return;
    sim->world.removeRigidBody(body_->body.get());
    body_->inWorld = false;
}

void Rigidbody3D::OnDestroy() {
    if (!body_) return;
    if (Simulation* sim = Sim(false)) {
        if (body_->inWorld) sim->world.removeRigidBody(body_->body.get());
        // The list holds raw pointers, so the entry must go before the delete.
        sim->bodies.erase(std::remove(sim->bodies.begin(), sim->bodies.end(), body_), sim->bodies.end());
    }
    delete body_;
    body_ = nullptr;
}

void Rigidbody3D::AddForce(Vec3 force) {
    if (body_) body_->body->applyCentralForce(Bt(force));
}

Vec3 Rigidbody3D::velocity() const { return body_ ? Ev(body_->body->getLinearVelocity()) : Vec3{}; }

void Rigidbody3D::SetVelocity(Vec3 v) {
    if (body_) body_->body->setLinearVelocity(Bt(v));
}

Vec3 Physics3D::gravity() {
    Simulation* sim = Sim(false);
    return sim ? sim->gravity : Vec3{0, -9.81f, 0};
}
void Physics3D::SetGravity(Vec3 g) {
    // Takes effect at the next step, when Step hands it to the bodies.
    if (Simulation* sim = Sim(true)) sim->gravity = g;
}
int Physics3D::bodyCount() {
    Simulation* sim = Sim(false);
    // Disabled bodies are not counted, being out of the dynamics world.
    return sim ? static_cast<int>(sim->world.getNumCollisionObjects()) : 0;
}

}  // namespace engine
