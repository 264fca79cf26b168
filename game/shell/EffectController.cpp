/*
 * Runs the game's visual effects: camera shake, gradual fills of widgets, named particle effects
 * and particles that keep moving while game time stands still. Update drives the paused particles
 * and the shake each frame from the controller's own fields. Fills run apart from Update, as a
 * chain of delayed calls on Master that share one FillRun. CreateEffect puts its objects under a
 * common "Effect Root" and schedules their destruction.
 */
#include "game/shell/EffectController.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "game/shell/Master.h"
#include "game/shell/UIController.h"

namespace game {

namespace {

// A camera slot that holds a live camera, else nullptr.
engine::Camera* LiveCamera(const engine::Ref<engine::Camera>& slot) {
    engine::Camera* c = slot.get();
    // An object marked for destruction can still be reached through its reference, so the mark is
    // checked too.
    return c && !c->destroyPending() ? c : nullptr;
}
engine::Camera* BattleCamera() { return LiveCamera(EffectController::battleCamera); }
engine::Camera* BattleUICamera() { return LiveCamera(EffectController::battleUICamera); }
engine::Camera* MenuUICamera() { return LiveCamera(EffectController::menuUICamera); }
engine::Camera* BackgroundCamera() { return LiveCamera(EffectController::backgroundCamera); }
engine::Camera* DialogCamera() {
    engine::Camera* c = UIController::Dialog::camera.get();
    return c && !c->destroyPending() ? c : nullptr;
}

// A random point inside the unit sphere.
engine::Vec3 InsideUnitSphere() {
    auto& rng = engine::Random::Cosmetic();
    for (;;) {
        engine::Vec3 p{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
        // Points are drawn from the enclosing cube and those outside the sphere are thrown away,
        // which keeps the spread even. For example (0.9, 0.9, 0) gives 1.62 and is drawn again,
        // while (0.5, 0.5, 0.5) gives 0.75 and is returned. About half the draws pass, so the loop
        // is short.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace

void EffectController::Awake() {
    // When the slot is already taken, the whole game object goes, not just this component.
    if (!Master::TakeSlotIfEmpty(Master::Effect, this)) engine::Object::Destroy(gameObject());
}

void EffectController::Update() {
    AdvancePausedParticles();
    Shake();
}

void EffectController::AdvancePausedParticles() {
    engine::World* world = engine::World::Current();
    // With a time scale above zero the particles advance by themselves, and simulating them here
    // too would move them twice.
    if (!world || world->timeScale() > 0) return;
    const float dt = static_cast<float>(world->unscaledDeltaTime());
    // Each system moves once: a system below another one moves with it (Simulate with children),
    // and systems on unscaled time already move by themselves.
    for (engine::GameObject* go : world->Objects()) {
        if (!go->activeInHierarchy()) continue;
        for (auto* ps : go->GetComponents<engine::ParticleSystem>()) {
            if (!ps->enabled() || ps->useUnscaledTime) continue;
            bool underAnother = false;
            for (engine::Transform* t = go->transform()->parent(); t && !underAnother; t = t->parent())
                underAnother = t->gameObject()->GetComponent<engine::ParticleSystem>() != nullptr;
            if (underAnother) continue;
            ps->Simulate(dt, true, false);
        }
    }
}

std::vector<engine::Camera*> EffectController::CamerasToShake(int mode) {
    std::vector<engine::Camera*> out;
    CamerasToShake(mode, out);
    return out;
}

// Refills the caller's vector instead of returning a new one; Shake passes the same member each
// frame and so reuses its storage.
void EffectController::CamerasToShake(int mode, std::vector<engine::Camera*>& out) {
    out.clear();
    auto add = [&out](engine::Camera* c) {
        // Absent cameras are left out, so the result holds no null pointers but may be empty, as
        // it is for an unknown mode.
        if (c) out.push_back(c);
    };
    switch (mode) {
        case 1: add(BattleCamera()); break;
        case 2:
            add(BattleUICamera());
            add(MenuUICamera());
            break;
        case 3: add(BackgroundCamera()); break;
        case 4: add(DialogCamera()); break;
        case 5:
            add(BattleUICamera());
            add(MenuUICamera());
            add(BattleCamera());
            add(BackgroundCamera());
            add(DialogCamera());
            break;
        default: break;
    }
}

// A new call replaces a running shake completely; times and strengths are not added up.
void EffectController::ShakeCamera(int mode, float time, float amount, float decreaseFactor) {
    cameraGetShake = mode;
    shakeTime = time;
    shakeAmount = amount;
    shakeDecreaseFactor = decreaseFactor;
}

void EffectController::Shake() {
    if (shakeTime <= 0) {
        shakeTime = 0;
        return;
    }
    CamerasToShake(cameraGetShake, shaking_);
    // The offset replaces the local position instead of being added to it, so offsets do not pile
    // up over frames. With shakeAmount 0.2 a camera stays within 0.2 local units of its parent's
    // origin.
    for (engine::Camera* cam : shaking_) cam->transform()->SetLocalPosition(InsideUnitSphere() * shakeAmount);
    const float dt = engine::Time::deltaTime();
    // While game time stands still the delta is 0, so a fixed 0.02 per frame is used and the shake
    // still ends. With shakeTime 0.5 and a factor of 1 that takes about 25 frames.
    if (dt > 0) shakeTime -= dt * shakeDecreaseFactor;
    else shakeTime -= shakeDecreaseFactor * 0.02f;
}

// ---- fills ----

namespace {
// State of one running fill. The pending delayed call holds it through a shared pointer, so it
// lives as long as another step is due.
struct FillRun {
    EffectController::FillTarget target;
    float step = 0;
    bool decreasing = false;
    float endAmount = 0;
    std::function<void()> onComplete;
};

// Declared ahead because FillStep and ScheduleFillStep call each other.
void ScheduleFillStep(const std::shared_ptr<FillRun>& run);

void FillStep(const std::shared_ptr<FillRun>& run) {
    const EffectController::FillTarget& t = run->target;
    // If the target has gone, the chain ends here without running onComplete.
    if (!t.alive()) return;
    bool more;
    if (run->decreasing) {
        t.write(t.read() - run->step);
        more = t.read() > 0;
    } else {
        t.write(t.read() + run->step);
        more = t.read() < run->endAmount;
    }
    // Either the next step is scheduled or the fill is finished, so onComplete runs at most once
    // per fill.
    if (more) ScheduleFillStep(run);
    else if (run->onComplete) run->onComplete();
}

// Every step waits 0.02 s of game time on Master.
void ScheduleFillStep(const std::shared_ptr<FillRun>& run) {
    Master::WaitAndDo(0.02f, [run] { FillStep(run); });
}
}  // namespace

void EffectController::Fill(engine::Component* textureComponent, float time, float startAmount, float endAmount,
                            std::function<void()> onComplete) {
    engine::ui::Image* widget = dynamic_cast<engine::ui::Texture*>(textureComponent);
    // Both widget kinds are handled as ui::Image from here on; any other component, or null, is
    // logged and onComplete is not run.
    if (!widget) widget = dynamic_cast<engine::ui::Sprite*>(textureComponent);
    if (!widget) {
        engine::Log::Error("Fill needs a texture or 2D sprite widget");
        return;
    }
    auto ref = engine::Ref<engine::ui::Image>::From(widget);
    // The closures keep a reference, not a raw pointer, because the widget may be destroyed
    // between steps. The read and write closures do not check it themselves and rely on FillStep
    // asking alive() first.
    FillTarget target{[ref] {
                          engine::ui::Image* w = ref.get();
                          return w && !w->destroyPending();
                      },
                      [ref] { return ref->fillAmount(); }, [ref](float v) { ref->SetFillAmount(v); }};
    Fill(std::move(target), time, startAmount, endAmount, std::move(onComplete));
}

void EffectController::Fill(FillTarget target, float time, float startAmount, float endAmount,
                            std::function<void()> onComplete) {
    // The start value is written at once, without asking alive(), so the target must exist at the
    // time of the call. The first step follows 0.02 s later.
    target.write(startAmount);
    auto run = std::make_shared<FillRun>();
    run->target = std::move(target);
    // The step depends on time alone, not on the distance to cover, and time must be above zero.
    // For time = 1 it is 0.04 per 0.02 s, so going from 0 to 1 takes about 25 steps, or half a
    // second.
    run->step = 0.02f / (time * 0.5f);
    run->decreasing = startAmount > endAmount;
    run->endAmount = endAmount;
    run->onComplete = std::move(onComplete);
    ScheduleFillStep(run);
}

// ---- named effects ----

void EffectController::CreateEffect(const std::string& effectName, engine::Vec3 position, float timeToDestroy) {
    // The root is looked up by name on each call and made only when it is not found.
    engine::GameObject* root = engine::GameObject::Find("Effect Root");
    if (!root) {
        root = Master::GetGameObjectInPrefabs("UI/Effect Root").Instantiate(engine::Vec3{0, 0, 0});
        if (!root) {
            engine::Log::Error("no object template at Prefabs/UI/Effect Root");
            return;
        }
        // The name must be exactly the one searched for above, or the next call would create
        // another root.
        root->SetName("Effect Root");
    }
    engine::GameObject* effect = Master::GetGameObjectInPrefabs("Effects/" + effectName).AddChild(root);
    if (!effect) {
        engine::Log::Error("no object template at Prefabs/Effects/" + effectName);
        return;
    }
    if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) ps->sortingOrder = 1000;
    // The position is relative to Effect Root, so it is set after the effect has become its child.
    effect->transform()->SetLocalPosition(position);
    // The effect is removed timeToDestroy seconds later, while the root stays for later effects.
    engine::Object::Destroy(effect, timeToDestroy);
}

}  // namespace game
