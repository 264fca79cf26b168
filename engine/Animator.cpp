#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace {

// The animators of one world, advanced once a frame.
struct AnimatorStage {
    std::vector<Ref<Animator>> animators;

    static AnimatorStage& Of(World& world) {
        auto s = world.Service<AnimatorStage>();
        if (!s) {
            s = std::make_shared<AnimatorStage>();
            world.SetService(s);
            World* w = &world;
            world.AddSystem(Stage::Animate, [w] {
                if (auto st = w->Service<AnimatorStage>()) st->Step(static_cast<float>(w->deltaTime()));
            });
        }
        return *s;
    }
    void Step(float dt) {
        animators.erase(std::remove_if(animators.begin(), animators.end(),
                                       [](const Ref<Animator>& r) { return r.get() == nullptr; }),
                        animators.end());
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator* a = animators[i].get();
            if (a && !a->destroyPending() && a->isActiveAndEnabled()) a->Advance(dt);
        }
    }
};

const std::string kEmpty;

}  // namespace

void Animator::Awake() {
    if (World* w = World::Current()) AnimatorStage::Of(*w).animators.push_back(Ref<Animator>::From(this));
}

void Animator::AddState(const AnimationClip& clip) {
    states_[clip.name] = clip;
    if (defaultState_.empty()) defaultState_ = clip.name;
    if (!current_) Play(defaultState_);
}

void Animator::LoadController(const std::string& resourcePath) {
    auto text = Resources::LoadText(resourcePath);
    if (!text) throw std::runtime_error("no animation clip file at " + resourcePath);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
        std::string def = j.value("default", std::string());
        for (auto& [name, s] : j.at("states").items()) {
            AnimationClip clip;
            clip.name = name;
            clip.frames = s.at("frames").get<std::vector<std::string>>();
            clip.length = s.value("length", 1.0f);
            clip.loop = s.value("loop", true);
            clip.speed = s.value("speed", 1.0f);
            states_[name] = std::move(clip);
        }
        if (!def.empty()) defaultState_ = def;
        else if (defaultState_.empty() && !states_.empty()) defaultState_ = states_.begin()->first;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("malformed animation clip file " + resourcePath + ": " + e.what());
    }
    if (!defaultState_.empty()) Play(defaultState_);
}

void Animator::Play(const std::string& state, int /*layer*/, float normalizedTime) {
    auto it = states_.find(state);
    if (it == states_.end()) {
        Log::Warning("animator state not found: " + state);
        return;
    }
    current_ = &it->second;
    currentName_ = state;
    time_ = normalizedTime * current_->length;
    ShowFrame();
}

const std::string& Animator::CurrentStateName(int) const { return current_ ? currentName_ : kEmpty; }

float Animator::normalizedTime(int) const {
    if (!current_ || current_->length <= 0) return 0;
    return time_ / current_->length;
}

void Animator::SetTarget(SpriteRenderer* target) {
    target_ = Ref<SpriteRenderer>::From(target);
    explicitTarget_ = target != nullptr;
    ShowFrame();
}

void Animator::Advance(float dt) {
    if (!current_) return;
    time_ += dt * speed * current_->speed;
    ShowFrame();
}

void Animator::ShowFrame() {
    if (!current_ || current_->frames.empty()) return;
    if (!explicitTarget_ && !target_.get() && gameObject()) target_ = Ref<SpriteRenderer>::From(GetComponent<SpriteRenderer>());
    SpriteRenderer* r = target_.get();
    if (!r) return;
    const int n = static_cast<int>(current_->frames.size());
    float t = normalizedTime();
    if (current_->loop) t -= std::floor(t);
    int k = std::clamp(static_cast<int>(t * n), 0, n - 1);
    r->sprite = current_->frames[static_cast<size_t>(k)];
}

}  // namespace engine
