#pragma once
// The registry of the game's scene controllers, the game-wide flags and the shared helpers
// (child lookup, object templates, delayed actions, frame animation, percentage growth, the
// privacy and rating prompts).
//
// Each controller fills its own slot when it is created. A slot whose object has been destroyed
// reads as empty (the Ref turns null); nothing clears a slot on destruction, the next instance
// simply replaces the dead reference. Take a slot with one of the helpers below:
//
//   void AudioController::Awake() { Master::TakeSlotIfEmpty(Master::Audio, this); ... }
//   void EffectController::Awake() {
//       if (!Master::TakeSlotIfEmpty(Master::Effect, this)) { engine::Object::Destroy(gameObject()); return; }
//   }
//   void UIControllerMenu::OnAwake() { Master::UIMenu = Ref<UIControllerMenu>::From(this); Master::UIGameplay.reset(); }
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class Master;
class AudioController;
class TouchController;
class EffectController;
class UnitDataController;
class EnemyDataController;
class SkillDataController;
class ProductDataController;
class QuestDataController;
class StatsController;
class GameplayController;
class UIController;
class UIControllerGameplay;
class UIControllerMenu;
class BackgroundController;
class LaneController;
class LevelDataController;
class LevelController;
class TutorialController;

// An object template by resource path; empty when no template is registered there.
struct Prefab {
    std::string path;

    explicit operator bool() const { return !path.empty(); }
    // A new instance at the template's own position; nullptr for an empty Prefab.
    engine::GameObject* Instantiate() const;
    // A new instance at a world position, with no rotation.
    engine::GameObject* Instantiate(engine::Vec3 position) const;
    // A new instance as a child of `parent`: local position zero, the parent's layer.
    engine::GameObject* AddChild(engine::GameObject* parent) const;
};

// The ways out of a running battle for code outside the battle (a dialog shown over it leaves
// through them). The battle's controller is one; it fills the slot Master::GameplayExit beside
// Master::Gameplay.
class GameplayExits : public engine::Component {
public:
    // Leaves the battle for the menu.
    virtual void GoToMenu() = 0;
    // Plays the battle's level again.
    virtual void ReplayGame() = 0;
};

class Master : public engine::Component {
public:
    enum class Platform { Android, iOS };

    // Slots, one per scene controller.
    static inline engine::Ref<Master> instance;
    static inline engine::Ref<AudioController> Audio;
    static inline engine::Ref<TouchController> Touch;
    static inline engine::Ref<EffectController> Effect;
    static inline engine::Ref<UnitDataController> UnitData;
    static inline engine::Ref<EnemyDataController> EnemyData;
    static inline engine::Ref<SkillDataController> SkillData;
    static inline engine::Ref<ProductDataController> ProductData;
    static inline engine::Ref<QuestDataController> QuestData;
    static inline engine::Ref<StatsController> Stats;
    static inline engine::Ref<GameplayController> Gameplay;
    static inline engine::Ref<GameplayExits> GameplayExit;  // the same controller, for code outside the battle
    static inline engine::Ref<UIController> UI;
    static inline engine::Ref<UIControllerGameplay> UIGameplay;
    static inline engine::Ref<UIControllerMenu> UIMenu;
    static inline engine::Ref<BackgroundController> Background;
    static inline engine::Ref<LaneController> Lane;
    static inline engine::Ref<LevelDataController> LevelData;
    static inline engine::Ref<LevelController> Level;
    static inline engine::Ref<TutorialController> Tutorial;

    // Game-wide flags.
    static inline bool isGameStart = false;      // a battle is running
    static inline bool isLevelComplete = false;  // the battle has ended
    static inline int defaultPanelMenu = 0;      // menu panel opened when the menu scene starts

    // Scene-settable fields.
    engine::Ref<engine::Camera> mainCamera;
    int timesLevelCompleteToShowRatingDialog = 5;
    Platform platform = Platform::Android;
    std::string linkAndroidStore;
    std::string linkiOSStore;

    // A slot holds a live controller: set, not destroyed and not about to be.
    template <class T>
    static bool IsLive(const engine::Ref<T>& slot) {
        T* p = slot.get();
        return p && !p->destroyPending();
    }
    // Takes `slot` for `self` when it is empty; false when a live controller already holds it.
    template <class T>
    static bool TakeSlotIfEmpty(engine::Ref<T>& slot, T* self) {
        if (IsLive(slot) && slot.get() != self) return false;
        slot = engine::Ref<T>::From(self);
        return true;
    }

    // The first object named `childName`, depth first starting with `parent` itself, inactive
    // objects included; nullptr when none (or no parent).
    static engine::GameObject* GetChildByName(engine::GameObject* parent, const std::string& childName);
    // A handle of that object (T left out), or of its component T; empty when there is no such
    // object or it has no such component.
    template <class T = engine::GameObject>
    static engine::Ref<T> ChildRef(engine::GameObject* parent, const std::string& childName) {
        engine::GameObject* go = GetChildByName(parent, childName);
        if constexpr (std::is_same_v<T, engine::GameObject>) return engine::Ref<T>::From(go);
        else return engine::Ref<T>::From(go ? go->GetComponent<T>() : nullptr);
    }

    static Prefab GetGameObjectInPrefabs(const std::string& path);  // "Prefabs/" + path
    static Prefab GetUnitPrefabByID(const std::string& unitID);     // "Prefabs/Characters/Units/Unit_" + id
    static Prefab GetEnemyPrefabByID(const std::string& enemyID);   // "Prefabs/Characters/Enemies/Enemy_" + id
    static Prefab GetSkillPrefabByID(const std::string& skillID);   // "Prefabs/Skills/Skill_" + id

    // The button-click sound through Master::Audio.
    static void PlaySoundButtonClick();

    // Runs `onComplete` once after `time` seconds of game time (or of real time when
    // `isRunWithoutTimeSale`), as a routine of `owner`, or of Master::instance when the owner is
    // not live. The action is dropped when neither is live, and never runs once its owner has
    // been destroyed or deactivated or has had its routines stopped.
    static void WaitAndDo(float time, std::function<void()> onComplete, engine::Component* owner = nullptr,
                          bool isRunWithoutTimeSale = false);
    static void WaitAndDo(float time, std::function<void()> onComplete, const engine::Ref<engine::Component>& owner,
                          bool isRunWithoutTimeSale = false);

    // Frame animation of a SpriteRenderer (or a UI texture widget) from the images of one resource
    // folder whose file names are decimal integers. startIndex -1 plays every frame.
    // The folder's frames are listed on its first use in a world and kept (resources do not
    // change while the world runs).
    static void PlayAnimation(engine::Component* imageComponent, std::string_view pathToTuxturesAnimation,
                              int startIndex, int endIndex, float delay, bool isLoop,
                              std::function<void()> onComplete = nullptr, engine::Component* owner = nullptr);

    // `value` grown by `increasePercent` percent `times` times, to one decimal (ties to even).
    static float IncreaseValues(float value, int times, float increasePercent);
    // `value` truncated toward zero to an int, clamped to the int range (NaN gives 0). Every
    // float-to-int conversion of the data model goes through it: a grown price or requirement
    // past the range stays at the largest int instead of wrapping.
    static int TruncateToInt(float value);

    // Runs `callback` now when the privacy question was answered, else after its dialog closes.
    void CheckShowPrivacyDialog(std::function<void()> callback);
    // Shows the rating dialog when due and runs `actionAfterClose` when it closes; else at once.
    void CheckShowRatingDialog(std::function<void()> actionAfterClose = nullptr);
    // Starts a request to the connection-test address; true when it reports no error yet.
    bool isInternetConnected();
    // Loads the title scene.
    void ToGame();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Makes its scene object survive scene loads.
class DontDestroyOnLoad : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
