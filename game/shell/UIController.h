#pragma once
// The scene's UI controller and the dialog stack shared by every scene.
//
// Each scene has one UI controller (the menu's, the battle's, or a plain one on the start scene).
// On creation it finds the scene object "UI Root" (a ui::UIRoot with the child "Camera"), the
// anchors "Pos_Left", "Pos_Top", "Pos_Right", "Pos_Bottom", "Pos_Center" (from the template
// "Prefabs/PosUI" when the root has none), and the dialog layer "Dialog Root" (made from
// "Prefabs/UI/Dialogs/Dialog Root" when the scene has none) with its children "Blackpanel",
// "BlockTouch" and "Camera".
//
//   Master::UI->ShowDialog("MessageBoxDialog", 0.3f, {"text"});
//   Master::UI->ShowDialog(UIController::Dialog::ListDialogs::PrivacyDialog, 0.3f, {}, nullptr,
//                          [] { /* after the dialog closed */ });
//   Master::UI->Transition([] { engine::SceneManager::LoadScene("Play"); });
//
// Dialogs open and close in real time (they animate while the time scale is 0). A dialog left
// open when its scene unloads goes with the scene; the next scene's controller starts from a
// stack without it (no entry, no overlay left up).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/DialogController.h"
#include "game/shell/Master.h"

namespace engine {
class Camera;
}

namespace game {

class Transition;

class UIController : public engine::Component {
public:
    using ShowDialogType = DialogController::ShowDialogType;
    using CloseDialogType = DialogController::CloseDialogType;

    // The dialog layer, shared by all scenes (it outlives them).
    struct Dialog {
        static inline engine::Ref<engine::Camera> camera;
        static inline engine::Ref<engine::GameObject> root;
        static inline engine::Ref<engine::GameObject> blackPanel;
        static inline engine::Ref<engine::GameObject> blockTouch;
        // Open dialogs in opening order.
        static inline std::vector<engine::Ref<engine::GameObject>> listDialogShowing;

        // Template names under "Prefabs/UI/Dialogs/".
        struct ListDialogs {
            static constexpr const char* FillEnergyDialog = "FillEnergyDialog";
            static constexpr const char* FreeRewardDialog = "FreeRewardDialog";
            static constexpr const char* GotRewardDialog = "GotRewardDialog";
            static constexpr const char* LevelCompleteDialog = "LevelCompleteDialog";
            static constexpr const char* NewUnitUnlockDialog = "NewUnitUnlockDialog";
            static constexpr const char* NewSkillUnlockDialog = "NewSkillUnlockDialog";
            static constexpr const char* PauseGame = "PauseGame";
            static constexpr const char* RatingDialog = "RatingDialog";
            static constexpr const char* EnemyInfoDialog = "EnemyInfoDialog";
            static constexpr const char* ExitGameDialog = "ExitGameDialog";
            static constexpr const char* PrivacyDialog = "PrivacyDialog";
            static constexpr const char* ExchangeDialog = "ExchangeDialog";
            static constexpr const char* MessageBoxDialog = "MessageBoxDialog";
            static constexpr const char* PlayerNameDialog = "PlayerNameDialog";
            static constexpr const char* SettingDialog = "SettingDialog";
        };

        // Forgets the dialog layer (a new world starts from nothing; used between test runs).
        static void Reset();
        // Drops the entries whose dialog is gone (destroyed with the scene it was left open in).
        static void ForgetGoneDialogs();
    };

    // Fields found on creation.
    engine::Ref<engine::GameObject> uiRoot;       // "UI Root"
    engine::Ref<engine::Camera> camera;           // camera of its child "Camera"
    Prefab pf_transition;                         // "Prefabs/UI/Transition"
    engine::Ref<engine::GameObject> dialogPanel;  // child "Dialogs" of the root
    // Anchors: 0 "Pos_Left", 1 "Pos_Top", 2 "Pos_Right", 3 "Pos_Bottom", 4 "Pos_Center".
    std::array<engine::Ref<engine::GameObject>, 5> pos;

    // Hooks for the scene's own controller.
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void AssignObject() {}
    // Runs the door transition on a new copy of `pf_transition` at the origin: `onHalfComplete`
    // when the doors are shut, `onComplete` when they are open again (real time). Returns the
    // transition, whose doors swallow every press until they begin to open.
    virtual ::game::Transition* Transition(std::function<void()> onHalfComplete = nullptr,
                                           std::function<void()> onComplete = nullptr, float time = 0.6f,
                                           float delay = 0.2f);

    // Every way from this scene into a battle (a level button, a paid refill, the level-select
    // dialog) asks this before it closes the doors: true the first time, false once a level start
    // is under way, so the doors close once and one battle spends one energy point.
    bool BeginLevelStart();
    bool isLevelStartBegun() const { return levelStartBegun_; }

    // Opens the dialog template "Prefabs/UI/Dialogs/" + dialogName under the dialog root and
    // returns it. `onComplete` runs when the opening move ends; `onCloseComplete` is handed to
    // the dialog. Throws std::runtime_error when the template is missing or lacks a
    // DialogController or a ui::Panel; an opening that fails (the dialog's own OnOpen included)
    // is undone first (the dialog destroyed, the layer, the overlays and the open dialogs' depths
    // as they were) and logged as an error, and its error is passed on.
    // `isTouchAnywhereToCloseDialog` has no effect.
    engine::GameObject* ShowDialog(const std::string& dialogName, float duration = 0.4f,
                                   const std::vector<std::string>& agruments = {},
                                   std::function<void()> onComplete = nullptr,
                                   std::function<void()> onCloseComplete = nullptr,
                                   ShowDialogType showDialogType = ShowDialogType::FromTop, bool isBlockTouch = true,
                                   bool isTouchAnywhereToCloseDialog = false, bool isHightlight = true);
    // Slides an open dialog out and destroys it, then runs `onComplete`. The last three
    // parameters have no effect.
    void CloseDialog(engine::GameObject* dialog, float speed = 0.4f, std::function<void()> onComplete = nullptr,
                     CloseDialogType closeDialogType = CloseDialogType::ToTop, bool isBlockTouch = true,
                     bool isTouchAnywhereToCloseDialog = false, bool isHightlight = true);
    // True when a dialog template is registered under "Prefabs/UI/Dialogs/" + dialogName.
    static bool IsDialogBuilt(const std::string& dialogName);
    // An announcement that the flow waits for: opens the dialog like ShowDialog with
    // `onCloseComplete` as its closing continuation; when the game has no such dialog yet, logs
    // that and runs `onCloseComplete` at once, so the flow goes on instead of stopping.
    void ShowDialogOrContinue(const std::string& dialogName, float duration, const std::vector<std::string>& agruments,
                              std::function<void()> onCloseComplete);
    // A one-line "MessageBoxDialog" over 0.3 s.
    void MessageBox(const std::string& msg);

    // Engine hooks (a subclass overrides the virtual hooks above instead).
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool levelStartBegun_ = false;
};

}  // namespace game
