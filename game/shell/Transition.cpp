/*
 * Closes two doors over the screen, runs a callback while they are shut, waits, opens them again,
 * runs a second callback and destroys its own object. The doors are fitted to the screen before
 * the run and again whenever its size changes. Movement and fading use the real-time clock, so
 * they do not depend on game time. Since callbacks may destroy the object, the steps hold a Ref to
 * it and check it again before going on.
 */
#include "game/shell/Transition.h"

#include <cmath>

#include "engine/Tween.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"

namespace game {

namespace {
void PlayTransitionSound() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_transition", 1.0f);
}
// Switching the one-shot source off and on cuts every sound effect still playing.
void CutSounds() {
    if (Master::IsLive(Master::Audio)) Master::Audio->StopSound();
}
// Works in world coordinates and keeps y and z, so x = 0 is the same meeting line for both doors.
void MoveX(engine::GameObject* go, float x, float time, std::function<void()> done = nullptr) {
    engine::Vec3 p = go->transform()->position();
    auto t = engine::Tween::Move(go, {x, p.y, p.z}, time).SetClock(engine::Clock::Real);
    if (done) t.OnComplete(std::move(done));
}
}  // namespace

// The object has to outlive a scene change made while the doors are shut, or the opening half
// would never run.
void Transition::Awake() { gameObject()->DontDestroyOnLoad(); }

void Transition::FitDoorsToScreen() {
    auto* root = GetComponent<engine::ui::UIRoot>();
    if (!root) return;
    const engine::Rect screen = root->screenRect();
    if (screen.width == fittedWidth_ && screen.height == fittedHeight_) return;
    // A door moved to x = 0 covers its half exactly; the overlap hides the seam between them.
    constexpr float kOverlap = 2;
    // Each pivot is the door's inner edge. On a centred screen 1280 wide, the left door is 642
    // wide, rests with its pivot at -640 and spans -642 to 0 when shut.
    const float w = screen.width / 2 + kOverlap, h = screen.height + 2 * kOverlap;
    struct Door {
        engine::GameObject* go;
        engine::ui::Pivot pivot;
        float restX;  // just beyond its side edge
    };
    for (const Door& d :
         {Door{Master::GetChildByName(gameObject(), "LeftDoor"), engine::ui::Pivot::Right, screen.x},
          Door{Master::GetChildByName(gameObject(), "RightDoor"), engine::ui::Pivot::Left, screen.x + screen.width}}) {
        auto* widget = d.go ? d.go->GetComponent<engine::ui::Widget>() : nullptr;
        if (!widget) continue;
        widget->pivot = d.pivot;
        widget->SetDimensions(w, h);
        // Only a door at rest moves to the new edge; a moving or shut one keeps its place.
        engine::Vec3 p = d.go->transform()->localPosition();
        // Compares with the previously fitted width, which is why the fitted size is updated after
        // the loop. Going from 1280 to 1600, a door at -640 moves to -800, while one at -300 is
        // left alone. A fitted width of 0 marks the first fit.
        bool atRest = fittedWidth_ == 0 || std::abs(std::abs(p.x) - fittedWidth_ / 2) < 0.5f;
        if (atRest) d.go->transform()->SetLocalPosition({d.restX, p.y, p.z});
    }
    fittedWidth_ = screen.width;
    fittedHeight_ = screen.height;
}

void Transition::LateUpdate() { FitDoorsToScreen(); }

void Transition::LetPressesThrough() {
    if (auto* block = Master::GetChildByName(gameObject(), "BlockTouch")) block->SetActive(false);
}

void Transition::OnDestroy() {
    CancelInvoke();
    StopAllCoroutines();
}

// The two door children, "LoadingLabel" and a "Logo" with a Texture must exist, as they are used
// here without a check.
void Transition::doTransition(std::function<void()> onHalfComplete, std::function<void()> onComplete, float time,
                              float delay) {
    FitDoorsToScreen();
    leftDoor = Master::ChildRef(gameObject(), "LeftDoor");
    rightDoor = Master::ChildRef(gameObject(), "RightDoor");
    loadingLabel = Master::ChildRef(gameObject(), "LoadingLabel");
    logo = Master::ChildRef(gameObject(), "Logo");

    auto* logoTexture = logo->GetComponent<engine::ui::Texture>();
    logoTexture->color = {1, 1, 1, 0};
    engine::Tween::Fade(logoTexture, 1, time).SetClock(engine::Clock::Real);
    loadingLabel->SetActive(false);

    // Read after fitting and before the doors move; the opening sends the left door back here and
    // the right door to the mirrored position.
    firstPos_ = leftDoor->transform()->position().x;
    PlayTransitionSound();

    auto self = engine::Ref<Transition>::From(this);
    // Both moves take the same time, so the right door alone carries the continuation and it runs
    // once.
    MoveX(leftDoor.get(), 0, time);
    MoveX(rightDoor.get(), 0, time, [self, onHalfComplete, onComplete, time, delay] {
        Transition* t = self.get();
        if (!t) return;
        if (t->loadingLabel) t->loadingLabel->SetActive(true);
        // Cutting before the callback leaves sounds started by the callback playing.
        CutSounds();
        // A stored tempOnHalfComplete replaces the argument. It is moved out and cleared before
        // the call, so it runs once and may set a new one or destroy this object.
        if (t->tempOnHalfComplete) {
            auto fn = std::move(t->tempOnHalfComplete);
            t->tempOnHalfComplete = nullptr;
            fn();
        } else if (onHalfComplete) {
            onHalfComplete();
        }
        // The callback may have destroyed the transition; past this check t is still valid to use
        // as the owner of the wait.
        if (!self.get()) return;
        Master::WaitAndDo(
            delay,
            [self, onComplete, time] {
                Transition* tr = self.get();
                if (!tr) return;
                if (tr->loadingLabel) tr->loadingLabel->SetActive(false);
                // The screen behind the opening doors is the new one: its presses go through.
                tr->LetPressesThrough();
                PlayTransitionSound();
                if (auto* lt = tr->logo ? tr->logo->GetComponent<engine::ui::Texture>() : nullptr)
                    engine::Tween::Fade(lt, 0, time * 0.5f).SetClock(engine::Clock::Real);
                MoveX(tr->leftDoor.get(), tr->firstPos_, time);
                MoveX(tr->rightDoor.get(), -tr->firstPos_, time, [self, onComplete] {
                    Transition* t2 = self.get();
                    if (!t2) return;
                    CutSounds();
                    // As at the halfway point, the stored callback wins over the argument and is
                    // cleared before it runs.
                    if (t2->tempOnComplete) {
                        auto fn = std::move(t2->tempOnComplete);
                        t2->tempOnComplete = nullptr;
                        fn();
                    } else if (onComplete) {
                        onComplete();
                    }
                    // Looked up once more, because the callback may already have destroyed the
                    // object.
                    if (Transition* t3 = self.get()) engine::Object::Destroy(t3->gameObject());
                });
            },
            t, true);
    });
}

}  // namespace game
