#include "game/shell/Master.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "framework/core/HttpTransport.h"
#include "game/shell/AudioController.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"

namespace game {

// ---- templates ----

engine::GameObject* Prefab::Instantiate() const {
    if (path.empty()) return nullptr;
    return engine::World::Require().Instantiate(path);
}

engine::GameObject* Prefab::Instantiate(engine::Vec3 position) const {
    engine::GameObject* go = Instantiate();
    if (go) {
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(0);
    }
    return go;
}

engine::GameObject* Prefab::AddChild(engine::GameObject* parent) const {
    engine::GameObject* go = Instantiate();
    if (go && parent) {
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition({});
        go->SetLayer(parent->layer());
    }
    return go;
}

namespace {
Prefab PrefabAt(const std::string& path) {
    if (!engine::Resources::HasTemplate(path)) return {};
    return Prefab{path};
}
}  // namespace

Prefab Master::GetGameObjectInPrefabs(const std::string& path) { return PrefabAt("Prefabs/" + path); }
Prefab Master::GetUnitPrefabByID(const std::string& unitID) {
    return PrefabAt("Prefabs/Characters/Units/Unit_" + unitID);
}
Prefab Master::GetEnemyPrefabByID(const std::string& enemyID) {
    return PrefabAt("Prefabs/Characters/Enemies/Enemy_" + enemyID);
}
Prefab Master::GetSkillPrefabByID(const std::string& skillID) { return PrefabAt("Prefabs/Skills/Skill_" + skillID); }

// ---- lifecycle ----

void Master::Awake() {
    gameObject()->DontDestroyOnLoad();
    if (!TakeSlotIfEmpty(instance, this)) engine::Object::Destroy(gameObject());
}

void Master::Start() { platform = Platform::Android; }

void Master::OnDestroy() {
    CancelInvoke();
    StopAllCoroutines();
}

void DontDestroyOnLoad::Awake() { gameObject()->DontDestroyOnLoad(); }

bool Master::isInternetConnected() {
    framework::HttpRequest probe;
    probe.url = engine::Settings::Get("ConnectionTestUrl");
    auto request = framework::HttpTransport::Send(std::move(probe));
    request.OnComplete([] {});  // not awaited: how it ends is nobody's concern
    return !request.IsFaulted();
}

void Master::ToGame() { engine::SceneManager::LoadScene("FirstMenu"); }

void Master::PlaySoundButtonClick() {
    if (IsLive(Audio)) Audio->PlaySound("snd_click", 0.3f);
}

// ---- child lookup ----

engine::GameObject* Master::GetChildByName(engine::GameObject* parent, const std::string& childName) {
    if (!parent) return nullptr;
    if (parent->name() == childName) return parent;
    for (engine::Transform* child : parent->transform()->children())
        if (engine::GameObject* found = GetChildByName(child->gameObject(), childName)) return found;
    return nullptr;
}

// ---- delayed actions ----

namespace {
// Ends on the first frame check at which the real time since start-up has reached start + time.
engine::Routine WaitRealSeconds(float time) {
    const float start = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() < start + time) co_await engine::NextFrame{};
}

engine::Routine WaitThenRun(float time, std::function<void()> onComplete, bool realTime) {
    if (realTime) co_await WaitRealSeconds(time);
    else co_await engine::WaitForSeconds{time};
    if (onComplete) onComplete();
}

bool IsLiveComponent(const engine::Component* c) { return c && !c->destroyPending(); }

// Who runs a delayed action: its owner while live, else Master (none when neither is live).
engine::Component* RunnerFor(engine::Component* owner) {
    if (IsLiveComponent(owner)) return owner;
    return Master::IsLive(Master::instance) ? Master::instance.get() : nullptr;
}
}  // namespace

void Master::WaitAndDo(float time, std::function<void()> onComplete, engine::Component* owner,
                       bool isRunWithoutTimeSale) {
    engine::Component* runner = RunnerFor(owner);
    if (!runner) return;
    runner->StartCoroutine(WaitThenRun(time, std::move(onComplete), isRunWithoutTimeSale));
}

void Master::WaitAndDo(float time, std::function<void()> onComplete, const engine::Ref<engine::Component>& owner,
                       bool isRunWithoutTimeSale) {
    WaitAndDo(time, std::move(onComplete), owner.get(), isRunWithoutTimeSale);
}

// ---- frame animation ----

namespace {
// The images of one resource folder, sorted by the integer value of their names; false when a
// name is not a decimal integer.
bool LoadFrames(const std::string& folder, std::vector<std::string>& out) {
    if (!engine::Resources::IsValidPath(folder)) {
        engine::Log::Error("refused resource path: " + folder);
        return false;
    }
    const auto paths = engine::Resources::LoadAll(folder, engine::ResourceKind::Sprite);
    std::vector<std::pair<long long, std::string>> numbered;
    for (const auto& path : paths) {
        const std::string stem = path.substr(path.find_last_of('/') + 1);
        long long value = 0;
        if (stem.empty()) return false;
        const char* first = stem.data();
        const char* last = stem.data() + stem.size();
        if (*first == '+') ++first;
        auto [ptr, err] = std::from_chars(first, last, value);
        if (err != std::errc() || ptr != last) {
            engine::Log::Error("frame name is not an integer: " + path);
            return false;
        }
        numbered.emplace_back(value, path);
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (auto& [value, path] : numbered) out.push_back(std::move(path));
    return true;
}

// One folder's frames: their paths (for UI textures) and sprite ids (for sprite renderers).
struct FrameList {
    std::vector<std::string> paths;
    std::vector<engine::SpriteId> sprites;
};

// The folders played in this world, each listed on its first use: a rocket or a rock plays its
// folder many times a second, and a folder's images do not change while the world runs. A folder
// that cannot be used is not kept, so each attempt reports it again.
struct FrameFolders {
    std::map<std::string, std::shared_ptr<const FrameList>, std::less<>> lists;
};

std::shared_ptr<const FrameList> FramesOf(std::string_view folder) {
    engine::World& world = engine::World::Require();
    auto cache = world.Service<FrameFolders>();
    if (!cache) {
        cache = std::make_shared<FrameFolders>();
        world.SetService(cache);
    }
    if (auto it = cache->lists.find(folder); it != cache->lists.end()) return it->second;
    auto list = std::make_shared<FrameList>();
    std::string key(folder);
    if (!LoadFrames(key, list->paths)) return nullptr;
    list->sprites.assign(list->paths.begin(), list->paths.end());
    cache->lists.emplace(std::move(key), list);
    return list;
}

struct AnimationRun {
    engine::Ref<engine::Component> target;
    // The target's kind, found once when the run starts (a component's kind never changes).
    bool targetIsSprite = false;
    std::shared_ptr<const FrameList> frames;  // in display order
    int startIndex = 0;
    int endIndex = 0;
    float delay = 0;
    bool isLoop = false;
    std::function<void()> onComplete;
};

void ShowFrame(const AnimationRun& run, int index) {
    if (index < 0 || index >= static_cast<int>(run.frames->paths.size())) return;
    engine::Component* target = run.target.get();
    if (!target) return;
    if (run.targetIsSprite) static_cast<engine::SpriteRenderer*>(target)->sprite = run.frames->sprites[index];
    else if (auto* texture = dynamic_cast<engine::ui::Texture*>(target))
        texture->SetMainTexture(run.frames->paths[index]);
}

// One step, `delay` after the previous one: shows frame i and moves i on; false once the run
// has ended (its target gone, or its last frame shown when it does not loop).
bool AnimationStep(const AnimationRun& run, int& i) {
    if (!run.target) return false;
    const int n = static_cast<int>(run.frames->paths.size());
    if (run.startIndex >= 0) {
        if (i > run.endIndex || i >= n) {
            if (!run.isLoop) {
                if (run.onComplete) run.onComplete();
                return false;
            }
            i = run.startIndex;
        }
        if (i >= run.startIndex && i <= run.endIndex) {
            ShowFrame(run, i);
            ++i;
        }
    } else {
        if (i >= n) {
            if (!run.isLoop) {
                if (run.onComplete) run.onComplete();
                return false;
            }
            i = 0;
        }
        ShowFrame(run, i);
        ++i;
    }
    return true;
}

// The whole run as one routine, on the runner WaitAndDo would choose: each step waits `delay`
// of game time, as a fresh delayed action per step would, without a new routine per frame.
engine::Routine RunAnimation(AnimationRun run, int index) {
    do co_await engine::WaitForSeconds{run.delay};
    while (AnimationStep(run, index));
}
}  // namespace

void Master::PlayAnimation(engine::Component* imageComponent, std::string_view pathToTuxturesAnimation, int startIndex,
                           int endIndex, float delay, bool isLoop, std::function<void()> onComplete,
                           engine::Component* owner) {
    if (IsLiveComponent(owner)) owner->StopAllCoroutines();
    if (!imageComponent) return;
    AnimationRun run;
    run.frames = FramesOf(pathToTuxturesAnimation);
    if (!run.frames) return;
    run.target = imageComponent->ref();
    run.targetIsSprite = dynamic_cast<engine::SpriteRenderer*>(imageComponent) != nullptr;
    run.startIndex = startIndex < 0 ? -1 : startIndex;
    run.endIndex = endIndex;
    run.delay = delay;
    run.isLoop = isLoop;
    run.onComplete = std::move(onComplete);
    // A given owner that is not live hands the run to Master, as WaitAndDo does.
    if (engine::Component* runner = RunnerFor(owner))
        runner->StartCoroutine(RunAnimation(std::move(run), startIndex < 0 ? 0 : startIndex));
}

// ---- prompts ----

void Master::CheckShowPrivacyDialog(std::function<void()> callback) {
    if (engine::Prefs::HasKey("Privacy")) {
        engine::Log::Info("无需显示隐私协议");
        if (callback) callback();
        return;
    }
    engine::Log::Info("显示隐私协议Dialog");
    if (!IsLive(UI)) throw std::runtime_error("no scene UI controller to show the privacy dialog on");
    UI->ShowDialog(UIController::Dialog::ListDialogs::PrivacyDialog, 0.3f, {}, nullptr, std::move(callback),
                   UIController::ShowDialogType::FromTop, true, false, true);
}

void Master::CheckShowRatingDialog(std::function<void()> actionAfterClose) {
    if (!IsLive(Stats)) throw std::runtime_error("no StatsController to decide on the rating dialog");
    const int every = timesLevelCompleteToShowRatingDialog;
    if (every < 1) throw std::runtime_error("timesLevelCompleteToShowRatingDialog must be at least 1");
    if (!Stats->isClickedRating && Stats->TimesLevelComplete() % every == 0) {
        if (!IsLive(UI)) throw std::runtime_error("no scene UI controller to show the rating dialog on");
        UI->ShowDialogOrContinue(UIController::Dialog::ListDialogs::RatingDialog, 0.3f, {},
                                 std::move(actionAfterClose));
        return;
    }
    if (actionAfterClose) actionAfterClose();
}

// ---- percentage growth ----

int Master::TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is the first float past INT_MAX; -2^31 itself is in range.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float Master::IncreaseValues(float value, int times, float increasePercent) {
    float v = value;
    for (int i = 0; i < times; ++i) {
        const float product = v * increasePercent;
        const float quotient = product / 100.0f;
        v = v + quotient;
    }
    const float s = v * 10.0f;
    const double wide = static_cast<double>(s);
    const double whole = std::trunc(wide);
    const double fraction = wide - whole;
    const bool wholeIsEven = std::fmod(whole, 2.0) == 0.0;
    double r;
    if (s >= 0) {
        if (fraction == 0.5) r = wholeIsEven ? whole : whole + 1;
        else r = std::floor(static_cast<float>(s + 0.5f));
    } else {
        if (fraction == -0.5) r = wholeIsEven ? whole : whole - 1;
        else r = std::ceil(static_cast<float>(s - 0.5f));
    }
    return static_cast<float>(r) / 10.0f;
}

}  // namespace game
