#pragma once
// Small pieces shared by the battle's characters.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game::battle {

// A sound through Master::Audio when it is live (volume -1: the default).
void PlaySound(std::string_view name, float volume = -1);
// A camera shake through Master::Effect when it is live.
void ShakeCamera(int cameraGetShake, float shakeTime, float shakeAmount, float shakeDecreaseFactor);
// Sets the bar child "Fill" of `bar` to show `value` (0..1) by its horizontal scale.
void SetBarValue(engine::GameObject* bar, float value);
// A bar's "Fill" child, looked up once, for bars set several times a second: Set does what
// SetBarValue does without the search, and leaves an unchanged scale alone. The value last set
// is remembered, so setting the same value again touches neither the handle nor the fill: the
// BarFill must be the only writer of its fill's scale (a scale set elsewhere stays until the
// value set here changes).
class BarFill {
public:
    BarFill() = default;
    explicit BarFill(engine::GameObject* bar);
    void Set(float value);

private:
    engine::Ref<engine::GameObject> fill_;
    float shown_ = -1;  // the clamped value last written (or found there); -1: none yet
};
// Runs the frost overlay of a frozen character from empty to full: the effect service's fill
// run (time 0.6, from 0 to 1) on the vertical scale of the overlay's "Fill" child, which grows
// up from the overlay's bottom edge. Nothing without that child or without the service.
void FillFrost(engine::GameObject* freezeEffect);
// The frost overlay's fill amount now (the vertical scale of its "Fill" child; 0 without one).
float FrostAmount(const engine::GameObject* freezeEffect);
// The press feedback of a card: its icon carries a ui::Button, which the card's own pointer
// press and release reach through PressIcon (the button scales the icon while pressed). Nothing
// when the icon has no button: a locked card's icon has it taken off by RemoveIconButton.
void PressIcon(engine::GameObject* icon, bool pressed);
void RemoveIconButton(engine::GameObject* icon);
// The last path component of a sprite path (the frame name).
std::string_view FrameName(const std::string& spritePath);
// A piece of a frame folder's path (a prefix, a variant, a state), interned for the process's
// lifetime in the engine's table of sprite paths (an engine::SpriteId that is never drawn): equal
// texts get the same id, the empty text id 0 (a default FramePart). Interning costs a lookup, so
// a part shown every frame is made once, where it is chosen (a constant).
class FramePart {
public:
    FramePart() = default;
    FramePart(const std::string& text) : part_(text) {}
    FramePart(std::string_view text) : part_(std::string(text)) {}
    FramePart(const char* text) : part_(text) {}
    std::uint32_t id() const { return part_.id(); }
    bool empty() const { return part_.empty(); }
    // The text (stable for the process's lifetime).
    const std::string& text() const { return part_.path(); }
    bool operator==(const FramePart& o) const { return part_ == o.part_; }

private:
    engine::SpriteId part_;
};

// The sprite a character shows for its state: the animator's current frame name under the
// folder `prefix + id + variant + state + "/"`. The parts are told apart by their interned ids,
// so a steady frame compares three ids, two sprite ids and the short id. A path once composed is
// remembered for the whole process under its folder and frame (sprite ids are never reused, so
// the answer cannot go stale); a frame or folder seen before is found by one lookup, without
// composing or interning the path again.
class FrameSwap {
public:
    engine::SpriteId Resolve(engine::SpriteId shown, FramePart prefix, const std::string& id, FramePart variant,
                             FramePart state) {
        // The composed path ends in the frame name it was made from, so showing it reads as the
        // same frame.
        const bool sameFolder =
            prefix.id() == prefix_ && variant.id() == variant_ && state.id() == state_ && SameId(id);
        if (sameFolder && (shown == out_ || shown == in_)) return out_;
        return Compose(shown, sameFolder, prefix, id, variant, state);
    }

private:
    // Equal to `id_`, without a call for the few bytes of a character id.
    bool SameId(const std::string& id) const {
        if (id.size() != id_.size()) return false;
        for (size_t i = 0; i < id.size(); ++i)
            if (id[i] != id_[i]) return false;
        return true;
    }
    engine::SpriteId Compose(engine::SpriteId shown, bool sameFolder, FramePart prefix, const std::string& id,
                             FramePart variant, FramePart state);
    // The parts of the folder last resolved; no folder yet: ids no part has.
    std::uint32_t prefix_ = ~0u;
    std::uint32_t variant_ = ~0u;
    std::uint32_t state_ = ~0u;
    std::string id_;
    std::uint32_t folder_ = 0;   // that folder's number in the process-wide table
    engine::SpriteId in_, out_;  // the frame last read and the sprite composed from it
};

// Shows or hides an object held by a handle (nothing when it is gone).
void Show(const engine::Ref<engine::GameObject>& go, bool visible);
// The visibility an owner last chose for one of its pieces (a bar, an alert) that it shows or
// hides several times a second: Set passes a choice on to the object only when it differs from
// the last one, so a steady tick touches neither the handle nor the object. Every show and hide
// of that piece must go through it (a SetActive elsewhere is not seen, and a later Set of the
// same choice would leave it as that SetActive made it).
class ShownMemo {
public:
    void Set(const engine::Ref<engine::GameObject>& go, bool visible);

private:
    signed char last_ = -1;  // -1: nothing set yet
};

// Waits 0.01 s, then until the animator's current clip has passed its end (normalized time above
// 1), then calls `onComplete` unless the animator is in a transition. Start it on the owner.
engine::Routine WatchClipEnd(engine::Ref<engine::Animator> animator, std::function<void()> onComplete);
// Plays `clip` from its start on `animator` (nothing when it is gone) and, with an `onComplete`,
// starts WatchClipEnd for it on `owner` (a looping state needs no watcher).
void PlayClip(engine::Component* owner, const engine::Ref<engine::Animator>& animator, const std::string& clip,
              std::function<void()> onComplete);

// Binds a character's picture: the SpriteRenderer of `root`'s child "Sprite" goes into `sprite`
// (left as it is without that child), and becomes the animator's target when both are there.
void BindSprite(engine::GameObject* root, const engine::Ref<engine::Animator>& animator,
                engine::Ref<engine::SpriteRenderer>& sprite);

// Freezes a character for `time` seconds: the freeze sound, its frost overlay shown and filled
// (FillFrost) and `isFreezing` set; then, as a routine of `owner`, `isFreezing` cleared, the
// animator back at speed 1 and the overlay hidden. The flag, the overlay and the animator are the
// owner's own fields, read again when the time is up.
void Freeze(engine::Component* owner, float time, bool& isFreezing, const engine::Ref<engine::GameObject>& freezeEffect,
            const engine::Ref<engine::Animator>& animator);

// A card's drag through Master::Touch (nothing when it is not live): `touching` runs on every
// Touching event under the method name `touchingName`, `touchUp` on TouchUp under `touchUpName`.
// UnsubscribeCardTouch takes both off again by those names.
void SubscribeCardTouch(engine::Component* card, const char* touchingName, std::function<void()> touching,
                        const char* touchUpName, std::function<void()> touchUp);
void UnsubscribeCardTouch(engine::Component* card, const char* touchingName, const char* touchUpName);

// Fades the sprite out over 1 s of game time, then destroys `go` (at once without a sprite).
void FadeOutAndDestroy(engine::GameObject* go, engine::SpriteRenderer* sprite);

// Gives the animator the states `stateNames` of a clip file, read and parsed once per process
// (later animators get copies of the same clips, the file's default state first). False when
// the file is missing or malformed.
bool LoadClipsCached(engine::Animator* animator, const std::string& clipFile,
                     const std::vector<std::string>& stateNames);

struct ClipSpec {
    const char* name;
    float length;
    bool loop;
};
// Loads the clip file `clipFile`; without one, each state shows the first frame of its folder
// `frameFolder` + state + "/" + state + "_0" for the clip's length.
void LoadClipsOrFirstFrames(engine::Animator* animator, const std::string& clipFile, const std::string& frameFolder,
                            std::initializer_list<ClipSpec> states);

}  // namespace game::battle
