#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace detail {
// The animators of one world that are enabled on an active object, advanced once a frame.
struct AnimatorSystem {
    std::vector<Animator*> live;
    size_t cursor = 0;  // index of the animator being advanced (removals during a pass)

    void Step(World& w) {
        const double dt = w.deltaTime();
        for (cursor = 0; cursor < live.size(); ++cursor) {
            Animator* a = live[cursor];
            if (a->destroyPending()) continue;
            a->Advance(dt);
        }
    }
    void Add(Animator* a) {
        if (std::find(live.begin(), live.end(), a) == live.end()) live.push_back(a);
    }
    void Remove(Animator* a) {
        auto it = std::find(live.begin(), live.end(), a);
        if (it == live.end()) return;
        size_t index = static_cast<size_t>(it - live.begin());
        live.erase(it);
        if (index <= cursor && cursor > 0) --cursor;
    }
};
}  // namespace detail

namespace {
std::shared_ptr<detail::AnimatorSystem> System(World& w) {
    if (auto s = w.Service<detail::AnimatorSystem>()) return s;
    auto s = std::make_shared<detail::AnimatorSystem>();
    World* world = &w;
    std::weak_ptr<detail::AnimatorSystem> weak = s;
    w.AddSystem(Stage::Animate, [weak, world] {
        if (auto sys = weak.lock()) sys->Step(*world);
    });
    w.SetService(s);
    return s;
}

const std::string kNoState;

void CheckClip(const AnimationClip& clip) {
    if (clip.name.empty()) throw std::invalid_argument("an animation state needs a name");
    if (!(clip.length > 0)) throw std::invalid_argument("animation state '" + clip.name + "' needs a length above 0");
}
}  // namespace

// ---- states ----

void Animator::AddState(AnimationClip clip) {
    CheckClip(clip);
    std::vector<SpriteId> ids(clip.frames.begin(), clip.frames.end());
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == clip.name) {
            states_[i] = std::move(clip);
            frameIds_[i] = std::move(ids);
            if (static_cast<int>(i) == current_) {
                CurrentChanged();
                Reshow();  // show the new frames
            }
            return;
        }
    }
    states_.push_back(std::move(clip));
    frameIds_.push_back(std::move(ids));
    if (default_ < 0) default_ = 0;
    if (current_ < 0) {
        Enter(default_, 0);
        Show();
    } else {
        CurrentChanged();  // the lists grew: the current frames may have moved
    }
}

void Animator::CurrentChanged() {
    const size_t i = static_cast<size_t>(current_);
    const AnimationClip& clip = states_[i];
    clipLength_ = clip.length;
    clipRate_ = std::max(0.0f, clip.speed);
    clipLoop_ = clip.loop;
    clipFrameCount_ = static_cast<int>(frameIds_[i].size());
    clipFrames_ = frameIds_[i].data();
}

void Animator::Enter(int state, double time) {
    current_ = state;
    CurrentChanged();
    time_ = time;
    Reshow();
}

bool Animator::LoadController(const std::string& resourcePath) {
    auto fail = [&](const std::string& why) {
        Log::Error("animator: cannot load '" + resourcePath + "': " + why);
        return false;
    };
    auto text = Resources::LoadText(resourcePath);
    if (!text) return fail("no such clip file");
    std::vector<AnimationClip> clips;
    std::string defaultName;
    try {
        auto doc = nlohmann::json::parse(*text);
        if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_object())
            return fail("\"states\" must be an object of states");
        for (auto& [name, st] : doc["states"].items()) {
            if (!st.is_object()) return fail("state '" + name + "' must be an object");
            AnimationClip clip;
            clip.name = name;
            if (st.contains("frames")) {
                if (!st["frames"].is_array()) return fail("state '" + name + "': \"frames\" must be a list");
                for (auto& f : st["frames"]) {
                    if (!f.is_string()) return fail("state '" + name + "': every frame must be a sprite path");
                    clip.frames.push_back(f.get<std::string>());
                }
            }
            if (!st.contains("length") || !st["length"].is_number())
                return fail("state '" + name + "' needs a \"length\" in seconds");
            clip.length = st["length"].get<float>();
            if (!(clip.length > 0)) return fail("state '" + name + "' needs a length above 0");
            if (st.contains("loop")) {
                if (!st["loop"].is_boolean()) return fail("state '" + name + "': \"loop\" must be true or false");
                clip.loop = st["loop"].get<bool>();
            }
            if (st.contains("speed")) {
                if (!st["speed"].is_number()) return fail("state '" + name + "': \"speed\" must be a number");
                clip.speed = st["speed"].get<float>();
            }
            clips.push_back(std::move(clip));
        }
        if (doc.contains("default")) {
            if (!doc["default"].is_string()) return fail("\"default\" must be a state name");
            defaultName = doc["default"].get<std::string>();
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    if (clips.empty()) return fail("the file defines no state");
    if (!defaultName.empty() &&
        std::none_of(clips.begin(), clips.end(), [&](auto& c) { return c.name == defaultName; }))
        return fail("the default state '" + defaultName + "' is not defined");
    const bool hadState = current_ >= 0;
    for (auto& c : clips) AddState(std::move(c));
    if (!defaultName.empty()) {
        for (size_t i = 0; i < states_.size(); ++i)
            if (states_[i].name == defaultName) default_ = static_cast<int>(i);
        if (!hadState) {
            Enter(default_, 0);
            Show();
        }
    }
    return true;
}

bool Animator::HasState(const std::string& state) const { return FindState(state) != nullptr; }

const AnimationClip* Animator::FindState(const std::string& state) const {
    for (auto& s : states_)
        if (s.name == state) return &s;
    return nullptr;
}

// ---- playback ----

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (layer != 0) {
        Log::Warning("animator: layer " + std::to_string(layer) + " does not exist (only layer 0)");
        return;
    }
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name != state) continue;
        const float start = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
        Enter(static_cast<int>(i), static_cast<double>(start) * states_[i].length);
        Show();
        return;
    }
    Log::Warning("animator: no state '" + state + "' on " + gameObject()->name());
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (layer != 0 || current_ < 0) return kNoState;
    return states_[static_cast<size_t>(current_)].name;
}

float Animator::normalizedTime(int layer) const {
    if (layer != 0 || current_ < 0) return 0;
    return static_cast<float>(time_ / clipLength_);
}

void Animator::Advance(double seconds) {
    if (current_ < 0) return;
    const double rate = static_cast<double>(std::max(0.0f, speed)) * clipRate_;
    if (seconds > 0 && rate > 0) time_ += seconds * rate;
    Show();
}

int Animator::FrameIndex(double& steadyUntil) const {
    const int n = clipFrameCount_;
    const bool loop = clipLoop_;
    steadyUntil = INFINITY;
    if (n == 0) return -1;
    // A hair of tolerance (in frames): sums of frame deltas and lengths such as 0.8 in single
    // precision land a few ulps short of a frame's start.
    const double t = time_ / clipLength_;
    const double frames = std::floor((loop ? t : std::min(t, 1.0)) * n + 1e-5);
    // A looping clip's `frames` is a whole number: below 2^53 the integers' remainder is the one
    // fmod gives (with the sign of `frames`), without the library call.
    int index;
    if (!loop) index = static_cast<int>(frames);
    else if (std::abs(frames) < 0x1p53) index = static_cast<int>(static_cast<std::int64_t>(frames) % n);
    else index = static_cast<int>(std::fmod(frames, n));
    // `frames` only grows with time_, and the index changes only when it does: not before time_
    // reaches (frames + 1 - 1e-5) / n × length. The margin (a billionth of that) is far wider
    // than the rounding of the line above, so below the bound the index is surely the same. A
    // clip with one frame, or one that does not loop on its last frame, shows it for good.
    if (n > 1 && (loop || frames < n - 1)) {
        const double next = (frames + 1 - 1e-5) / n * clipLength_;
        steadyUntil = next - std::abs(next) * 1e-9;
    }
    return std::clamp(index, 0, n - 1);
}

void Animator::ShowFrame() {
    const int index = FrameIndex(steadyUntil_);
    if (index == shownFrame_ && current_ == shownState_) return;
    shownFrame_ = index;
    shownState_ = current_;
    if (index < 0) return;
    if (SpriteRenderer* r = target()) r->sprite = clipFrames_[index];
}

// ---- target ----

void Animator::SetTarget(SpriteRenderer* t) {
    target_ = Ref<SpriteRenderer>::From(t);
    targetSet_ = t != nullptr;
    Reshow();
    Show();
}

SpriteRenderer* Animator::target() const {
    if (targetSet_) return target_.get();
    return gameObject() ? gameObject()->GetComponent<SpriteRenderer>() : nullptr;
}

// ---- lifecycle ----

void Animator::Awake() { System(*gameObject()->world()); }

void Animator::OnEnable() {
    // Shown again after a pause in the hierarchy: the animator starts over in its default state.
    if (wasDisabled_ && default_ >= 0) Enter(default_, 0);
    wasDisabled_ = false;
    System(*gameObject()->world())->Add(this);
    Show();
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    if (auto s = gameObject()->world()->Service<detail::AnimatorSystem>()) s->Remove(this);
}

Animator::~Animator() {
    // An object can go without its hooks (the world's last rounds of destruction).
    if (gameObject() && gameObject()->world())
        if (auto s = gameObject()->world()->Service<detail::AnimatorSystem>()) s->Remove(this);
}

}  // namespace engine
