#pragma once
// Visual effects (Master::Effect): camera shakes, timed fills of a UI widget's fill amount (the
// cooldown and freeze bars) and named effects spawned for a while under "Effect Root". It also
// keeps particle effects moving while the game is paused (time scale 0).
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class EffectController : public engine::Component {
public:
    // Set through ShakeCamera.
    int cameraGetShake = 1;         // which cameras shake (see CamerasToShake)
    float shakeTime = 0;            // remaining budget; the shake runs while above 0
    float shakeAmount = 3;          // radius of the random camera offset
    float shakeDecreaseFactor = 1;  // rate at which the budget runs down

    // Starts a shake, replacing a running one. Modes: 1 battle camera; 2 battle UI camera, then
    // menu UI camera (each when its controller is live); 3 background camera; 4 dialog camera;
    // 5 all of these; anything else none (the budget still runs down).
    void ShakeCamera(int cameraGetShake = 1, float shakeTime = 0.3f, float shakeAmount = 3,
                     float shakeDecreaseFactor = 1);
    // Sets the fill amount of a UI texture widget (or, failing that, a UI 2D sprite widget) to
    // `startAmount` and moves it by 0.02 / (time / 2) every 0.02 s of game time towards
    // `endAmount` (a decreasing run always goes on to 0), then runs `onComplete`. The steps run
    // on Master; a widget destroyed meanwhile ends the run without its continuation.
    void Fill(engine::Component* textureComponent, float time, float startAmount, float endAmount,
              std::function<void()> onComplete = nullptr);
    // A fill amount that is not a widget's: `read` gives it now, `write` sets it (the target keeps
    // it within 0..1), and a run whose `alive` answers false ends without its continuation.
    struct FillTarget {
        std::function<bool()> alive;
        std::function<float()> read;
        std::function<void(float)> write;
    };
    // The same run as Fill above, on such a target.
    void Fill(FillTarget target, float time, float startAmount, float endAmount,
              std::function<void()> onComplete = nullptr);
    // Spawns "Prefabs/Effects/" + effectName under "Effect Root" (made from "Prefabs/UI/Effect Root"
    // when the scene has none) at a local position, destroyed after timeToDestroy s of game time.
    void CreateEffect(const std::string& effectName, engine::Vec3 position, float timeToDestroy = 2);

    // The cameras that shake, set by the scene controllers that own them (the battle driver, the
    // battle and menu screens, the background); a camera whose object is gone reads as none.
    static inline engine::Ref<engine::Camera> battleCamera;
    static inline engine::Ref<engine::Camera> battleUICamera;
    static inline engine::Ref<engine::Camera> menuUICamera;
    static inline engine::Ref<engine::Camera> backgroundCamera;

    // The cameras a mode shakes, in order (cameras of controllers that are not live are left out).
    static std::vector<engine::Camera*> CamerasToShake(int mode);
    // The same into `out` (cleared first), which keeps its storage from one call to the next.
    static void CamerasToShake(int mode, std::vector<engine::Camera*>& out);

    void Awake() override;
    void Update() override;

private:
    void AdvancePausedParticles();
    void Shake();
    std::vector<engine::Camera*> shaking_;  // the cameras of this frame's shake, reused
};

}  // namespace game
