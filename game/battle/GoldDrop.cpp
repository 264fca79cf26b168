/*
 * Runs a dropped coin from its hop to its payment. Start carries it from battle space into UI
 * space and kicks it, Update removes the physics body once the coin has sunk below its starting
 * height, and OnTouchIn hands it to a tween whose completion pays and destroys it. After Start,
 * rgBody2d and isFlying_ tell the phases apart: a body means hopping, the flag means flying,
 * neither means resting.
 */
#include "game/battle/GoldDrop.h"

#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameplayController.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"

namespace game {

namespace {
// No value lies between -16 and 16, so a coin cannot hop straight up.
constexpr float kKickX[] = {-20, -18, -16, 16, 18, 20};
}

void GoldDrop::Awake() {
    RegisterMethod("OnTouchIn", [this](const std::any&) { OnTouchIn(); });
}

void GoldDrop::Start() {
    // Onto the battle UI, where the pointer and the gold counter are: the same place and size on
    // screen, and the hop measured in battle units so it looks the same there.
    float unit = 1;  // UI world units per battle world unit
    engine::Camera* battleCam = Master::IsLive(Master::Gameplay) ? Master::Gameplay->camera.get() : nullptr;
    engine::Camera* uiCam = Master::IsLive(Master::UIGameplay) ? Master::UIGameplay->camera.get() : nullptr;
    engine::GameObject* ui = Master::IsLive(Master::UIGameplay) ? Master::UIGameplay->uiRoot.get() : nullptr;
    if (ui && battleCam && uiCam && battleCam->viewHalfHeight() > 0) {
        unit = uiCam->viewHalfHeight() / battleCam->viewHalfHeight();
        // Position and scales are read before SetParent below, which changes what they are
        // measured against.
        const engine::Vec3 world = uiCam->ScreenToWorldPoint(battleCam->WorldToScreenPoint(transform()->position()));
        const engine::Vec3 lossy = transform()->lossyScale();
        const engine::Vec3 rootScale = ui->transform()->lossyScale();
        gameObject()->SetLayer(engine::ui::kUILayer);
        for (engine::Transform* c : transform()->children()) c->gameObject()->SetLayer(engine::ui::kUILayer);
        transform()->SetParent(ui->transform(), false);
        transform()->SetPosition({world.x, world.y, 0});
        // Dividing by the root's scale cancels what the new parent contributes: lossy 1, unit 0.2
        // and root 0.01 give local 20, which is 0.2 in the world.
        transform()->SetLocalScale({lossy.x * unit / rootScale.x, lossy.y * unit / rootScale.y, 1});
    }
    rgBody2d = engine::Ref<engine::Rigidbody2D>::From(GetComponent<engine::Rigidbody2D>());
    // Taken after the move, so that Update compares heights in the same space.
    firstY = transform()->position().y;
    started_ = true;
    auto& rng = engine::Random::Gameplay();
    const float x = kKickX[rng.Range(0, 6)];
    const float y = static_cast<float>(rng.Range(60, 70));
    if (rgBody2d) {
        // Kick and gravity shrink by the same factor, which scales the arc's height by it too and
        // keeps its duration.
        rgBody2d->gravityScale *= unit;
        rgBody2d->AddForce({x * unit, y * unit}, engine::ForceMode2D::Force);
    }
}

void GoldDrop::Update() {
    // Strictly below: a coin still exactly at its starting height keeps its body.
    if (rgBody2d && transform()->position().y < firstY) {
        engine::Object::Destroy(rgBody2d.get());
        rgBody2d = {};
    }
}

void GoldDrop::OnTouchIn() {
    if (isFlying_ || destroyPending()) return;
    isFlying_ = true;
    battle::PlaySound("snd_getGold");
    // A flying coin is moved by the tween alone.
    if (rgBody2d) {
        engine::Object::Destroy(rgBody2d.get());
        rgBody2d = {};
    }
    // Without a live counter label the coin's own position is the target, so the tween still
    // completes and pays.
    engine::Vec3 to = transform()->position();
    if (Master::IsLive(Master::UIGameplay))
        if (auto* label = Master::UIGameplay->totalGoldLabel.get()) to = label->transform()->position();
    // The callback holds a Ref, so a coin destroyed in mid-flight pays nothing.
    auto self = engine::Ref<GoldDrop>::From(this);
    engine::Tween::Move(gameObject(), to, 0.7f).OnComplete([self] {
        GoldDrop* me = self.get();
        if (!me) return;
        if (Master::IsLive(Master::Gameplay)) Master::Gameplay->gold += StatsController::GoldPerCoin;
        engine::Object::Destroy(me->gameObject());
    });
}

}  // namespace game
