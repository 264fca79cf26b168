/*
 * Gives battle objects shared helpers for sound, camera shake, bars, frost, icons, sprite frames,
 * clips and card touches. Helpers that need a Master service test it with IsLive first and do
 * nothing without it. Clip watching and thawing go on after the call as coroutines of the caller's
 * component, and fading as a tween. Composed sprites and loaded clips stay in static tables
 * without a lock, so calls belong on one thread.
 */
#include "game/battle/BattleHelpers.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Animator.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/ui/Controls.h"
#include "game/battle/TouchController.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/Master.h"

namespace game::battle {

void PlaySound(std::string_view name, float volume) {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound(name, volume);
}

void ShakeCamera(int cameraGetShake, float shakeTime, float shakeAmount, float shakeDecreaseFactor) {
    if (Master::IsLive(Master::Effect))
        Master::Effect->ShakeCamera(cameraGetShake, shakeTime, shakeAmount, shakeDecreaseFactor);
}

// Builds a BarFill for this one call, so "Fill" is searched for each time; a caller that keeps its
// own BarFill saves the search and repeated writes.
void SetBarValue(engine::GameObject* bar, float value) { BarFill(bar).Set(value); }

BarFill::BarFill(engine::GameObject* bar) {
    if (engine::Transform* fill = bar ? bar->transform()->Find("Fill") : nullptr)
        fill_ = engine::Ref<engine::GameObject>::From(fill->gameObject());
}

// Clamps to 0..1, so 1.4 fills the bar and -0.2 empties it. shown_ changes only once the fill
// object is found, so a value that could not be applied is not remembered.
void BarFill::Set(float value) {
    const float x = value < 0 ? 0 : (value > 1 ? 1 : value);
    if (x == shown_) return;
    engine::GameObject* go = fill_.get();
    if (!go) return;
    engine::Transform* fill = go->transform();
    engine::Vec3 s = fill->localScale();
    shown_ = x;
    if (s.x == x) return;
    s.x = x;
    fill->SetLocalScale(s);
}

void FillFrost(engine::GameObject* freezeEffect) {
    engine::Transform* fill = freezeEffect ? freezeEffect->transform()->Find("Fill") : nullptr;
    if (!fill || !Master::IsLive(Master::Effect)) return;
    auto ref = engine::Ref<engine::GameObject>::From(fill->gameObject());
    // The target holds a Ref because the object may be destroyed while the fill runs. The first
    // function tells whether it still stands; the other two use the ref unchecked and depend on
    // that answer.
    EffectController::FillTarget target{[ref] {
                                            engine::GameObject* go = ref.get();
                                            return go && !go->destroyPending();
                                        },
                                        [ref] { return ref->transform()->localScale().y; },
                                        [ref](float v) {
                                            engine::Vec3 s = ref->transform()->localScale();
                                            s.y = v < 0 ? 0 : (v > 1 ? 1 : v);
                                            ref->transform()->SetLocalScale(s);
                                        }};
    Master::Effect->Fill(std::move(target), 0.6f, 0, 1);
}

float FrostAmount(const engine::GameObject* freezeEffect) {
    const engine::Transform* fill = freezeEffect ? freezeEffect->transform()->Find("Fill") : nullptr;
    return fill ? fill->localScale().y : 0;
}

// Sends the button an empty pointer event. A button that RemoveIconButton has marked can still be
// found on the object, hence the destroyPending test.
void PressIcon(engine::GameObject* icon, bool pressed) {
    auto* button = icon ? icon->GetComponent<engine::ui::Button>() : nullptr;
    if (button && !button->destroyPending()) button->OnPress(pressed, engine::ui::PointerEvent{});
}

void RemoveIconButton(engine::GameObject* icon) {
    if (auto* button = icon ? icon->GetComponent<engine::ui::Button>() : nullptr) engine::Object::Destroy(button);
}

// Returns a view into spritePath, which must outlive it: "a/b/run_0" gives "run_0", and a path
// without a slash comes back whole.
std::string_view FrameName(const std::string& spritePath) {
    size_t slash = spritePath.rfind('/');
    return slash == std::string::npos ? std::string_view(spritePath) : std::string_view(spritePath).substr(slash + 1);
}

namespace {
// Frame folders by their path, numbered from 1 in the order first seen, and the sprites composed
// from a folder and a frame; both kept for the process's lifetime (a few folders per character
// kind, a few frames per folder).
struct FrameFolders {
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::vector<std::string> paths{std::string()};
    std::unordered_map<std::uint64_t, engine::SpriteId> composed;  // folder << 32 | frame id
    std::string scratch;
};
FrameFolders& Folders() {
    static FrameFolders folders;
    return folders;
}
}  // namespace

// sameFolder is the caller's word that prefix, id, variant and state match the last call; folder_
// is then reused without building the path. A wrong true would compose the sprite from the old
// folder.
engine::SpriteId FrameSwap::Compose(engine::SpriteId shown, bool sameFolder, FramePart prefix, const std::string& id,
                                    FramePart variant, FramePart state) {
    FrameFolders& f = Folders();
    if (!sameFolder) {
        f.scratch.assign(prefix.text()).append(id).append(variant.text()).append(state.text()).push_back('/');
        auto [it, added] = f.numbers.try_emplace(f.scratch, static_cast<std::uint32_t>(f.paths.size()));
        // Copied into paths now, because scratch is overwritten below when a sprite is composed.
        if (added) f.paths.push_back(f.scratch);
        folder_ = it->second;
        prefix_ = prefix.id();
        variant_ = variant.id();
        state_ = state.id();
        id_ = id;
    }
    in_ = shown;
    // Folder 3 with frame id 7 gives 3 * 2^32 + 7, so a 32-bit frame id cannot run into the folder
    // number.
    const std::uint64_t key = static_cast<std::uint64_t>(folder_) << 32 | shown.id();
    auto it = f.composed.find(key);
    if (it == f.composed.end()) {
        f.scratch.assign(f.paths[folder_]).append(FrameName(shown.path()));
        it = f.composed.emplace(key, engine::SpriteId(f.scratch)).first;
    }
    out_ = it->second;
    return out_;
}

void Show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (engine::GameObject* g = go.get()) g->SetActive(visible);
}

// Knows only its own calls: if other code switches the object, repeating the last value here is
// skipped and does not restore it.
void ShownMemo::Set(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (last_ == static_cast<signed char>(visible)) return;
    last_ = static_cast<signed char>(visible);
    Show(go, visible);
}

engine::Routine WatchClipEnd(engine::Ref<engine::Animator> animator, std::function<void()> onComplete) {
    co_await engine::WaitForSeconds{0.01f};
    // The Ref is read again each frame, as the animator may be destroyed meanwhile; the loop then
    // ends and the callback is dropped. A time of exactly 1.0 still waits.
    for (engine::Animator* a = animator.get(); a && a->normalizedTime() <= 1.0f; a = animator.get())
        co_await engine::NextFrame{};
    if (onComplete && animator && !animator->IsInTransition(0)) onComplete();
}

// Without an animator nothing starts and onComplete is not called, so a caller must not count on
// it in that case.
void PlayClip(engine::Component* owner, const engine::Ref<engine::Animator>& animator, const std::string& clip,
              std::function<void()> onComplete) {
    engine::Animator* a = animator.get();
    if (!a) return;
    a->Play(clip, 0, 0);
    if (onComplete) owner->StartCoroutine(WatchClipEnd(animator, std::move(onComplete)));
}

void BindSprite(engine::GameObject* root, const engine::Ref<engine::Animator>& animator,
                engine::Ref<engine::SpriteRenderer>& sprite) {
    if (engine::GameObject* s = Master::GetChildByName(root, "Sprite"))
        sprite = engine::Ref<engine::SpriteRenderer>::From(s->GetComponent<engine::SpriteRenderer>());
    if (animator && sprite) animator->SetTarget(sprite.get());
}

namespace {
// The coroutine keeps references, not copies: isFreezing and both Refs must live until the wait
// ends, as members of the owning component do.
engine::Routine Unfreeze(float after, bool& isFreezing, const engine::Ref<engine::GameObject>& freezeEffect,
                         const engine::Ref<engine::Animator>& animator) {
    co_await engine::WaitForSeconds{after};
    isFreezing = false;
    if (animator) animator->SetSpeed(1);
    Show(freezeEffect, false);
}
}  // namespace

void Freeze(engine::Component* owner, float time, bool& isFreezing, const engine::Ref<engine::GameObject>& freezeEffect,
            const engine::Ref<engine::Animator>& animator) {
    PlaySound("snd_freeze", 0.7f);
    Show(freezeEffect, true);
    isFreezing = true;
    FillFrost(freezeEffect.get());
    owner->StartCoroutine(Unfreeze(time, isFreezing, freezeEffect, animator));
}

// The card and the two names identify the handlers, so UnsubscribeCardTouch must be given the same
// ones.
void SubscribeCardTouch(engine::Component* card, const char* touchingName, std::function<void()> touching,
                        const char* touchUpName, std::function<void()> touchUp) {
    if (!Master::IsLive(Master::Touch)) return;
    Master::Touch->AddTouchEvent(TouchController::TouchType::Touching, card, touchingName, std::move(touching));
    Master::Touch->AddTouchEvent(TouchController::TouchType::TouchUp, card, touchUpName, std::move(touchUp));
}

void UnsubscribeCardTouch(engine::Component* card, const char* touchingName, const char* touchUpName) {
    if (!Master::IsLive(Master::Touch)) return;
    Master::Touch->RemoveTouchEvent(TouchController::TouchType::Touching, card, touchingName);
    Master::Touch->RemoveTouchEvent(TouchController::TouchType::TouchUp, card, touchUpName);
}

void FadeOutAndDestroy(engine::GameObject* go, engine::SpriteRenderer* sprite) {
    if (!go) return;
    if (!sprite) {
        engine::Object::Destroy(go);
        return;
    }
    // The object may be destroyed by other code during the fade, so the callback holds a Ref and
    // tests it.
    engine::Tween::Fade(sprite, 0, 1).OnComplete([g = engine::Ref<engine::GameObject>::From(go)] {
        if (g.get()) engine::Object::Destroy(g.get());
    });
}

bool LoadClipsCached(engine::Animator* animator, const std::string& clipFile,
                     const std::vector<std::string>& stateNames) {
    static std::map<std::string, std::vector<engine::AnimationClip>> cache;
    auto it = cache.find(clipFile);
    // On the first call for a file LoadController fills this animator itself, and the clips are
    // only copied for later animators. A failed load is cached as an empty list, so later calls
    // return false without trying again.
    if (it == cache.end()) {
        std::vector<engine::AnimationClip> clips;
        if (engine::Resources::LoadText(clipFile) && animator->LoadController(clipFile)) {
            // The current state is stored first and skipped in the loop, so later animators get it
            // first and once.
            const std::string first = animator->CurrentStateName();
            if (const auto* d = animator->FindState(first)) clips.push_back(*d);
            for (const std::string& name : stateNames)
                if (const auto* c = animator->FindState(name); c && name != first) clips.push_back(*c);
        }
        it = cache.emplace(clipFile, std::move(clips)).first;
        return !it->second.empty();
    }
    for (const auto& clip : it->second) animator->AddState(clip);
    return !it->second.empty();
}

void LoadClipsOrFirstFrames(engine::Animator* animator, const std::string& clipFile, const std::string& frameFolder,
                            std::initializer_list<ClipSpec> states) {
    if (!animator) return;
    std::vector<std::string> names;
    for (const ClipSpec& s : states) names.push_back(s.name);
    if (LoadClipsCached(animator, clipFile, names)) return;
    // Without clips each state shows one still frame: "run" in folder "hero/" uses
    // "hero/run/run_0". No slash is added after frameFolder, so it must bring its own.
    for (const ClipSpec& s : states)
        animator->AddState({s.name, {frameFolder + s.name + "/" + s.name + "_0"}, s.length, s.loop, 1});
}

}  // namespace game::battle
