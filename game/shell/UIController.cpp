/*
 * Links a scene to the shared dialog layer, opens and closes dialogs on it, and launches door
 * wipes. Awake finds the anchors and the layer, and the later calls rest on those references. The
 * layer is static state that outlasts a controller, so destroyed dialogs are pruned before entries
 * are counted. ShowDialog pushes a dialog onto listDialogShowing and slides it to the centre
 * anchor; CloseDialog slides it away, and its tween callback unlists and destroys it. Both rewrite
 * the depths of dialogs that stay open.
 */
#include "game/shell/UIController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Core.h"
#include "framework/core/ErrorText.h"
#include "game/shell/Transition.h"

namespace game {

namespace {
using engine::GameObject;

// A dialog queued for destruction still has an object behind its reference, so a plain null test
// would count it as open. The pruning of the list and the choice of layer in Awake both need this
// stricter test.
bool Live(const engine::Ref<GameObject>& r) { return r && !r->destroyPending(); }

engine::Ref<GameObject> RefOf(GameObject* go) { return go ? go->ref() : engine::Ref<GameObject>{}; }

// Climbs from the anchor through the parents that have a RectTransform, stopping at the first
// without one, then lays them out in reverse. Reading the position without this could give a place
// that belongs to an earlier screen size. A missing anchor throws, which inside ShowDialog leads
// to a full undo.
engine::Vec3 WorldPos(const engine::Ref<GameObject>& anchor) {
    if (!anchor) throw std::runtime_error("dialog anchor missing");
    // Anchors follow the screen's edges: lay them out for the screen of this frame, outermost
    // rectangle first.
    std::vector<engine::ui::RectTransform*> chain;
    for (engine::Transform* t = anchor->transform(); t; t = t->parent()) {
        auto* rt = t->gameObject()->GetComponent<engine::ui::RectTransform>();
        if (!rt) break;
        chain.push_back(rt);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Layout();
    return anchor->transform()->position();
}

engine::ui::Panel* PanelOf(GameObject* dialog) { return dialog ? dialog->GetComponent<engine::ui::Panel>() : nullptr; }
}  // namespace

void UIController::Dialog::Reset() {
    camera.reset();
    root.reset();
    blackPanel.reset();
    blockTouch.reset();
    listDialogShowing.clear();
}

void UIController::Dialog::ForgetGoneDialogs() {
    auto& list = listDialogShowing;
    list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<GameObject>& d) { return !Live(d); }),
               list.end());
}

// ---- lifecycle ----

void UIController::Awake() {
    uiRoot = RefOf(GameObject::Find("UI Root"));
    camera = Master::ChildRef<engine::Camera>(uiRoot.get(), "Camera");
    pf_transition = Master::GetGameObjectInPrefabs("UI/Transition");
    dialogPanel = Master::ChildRef(uiRoot.get(), "Dialogs");

    // The anchors looked up below come from this template when the root has no PosUI child, so it
    // has to be added first.
    if (uiRoot && !Master::GetChildByName(uiRoot.get(), "PosUI")) {
        if (GameObject* posUI = Master::GetGameObjectInPrefabs("PosUI").AddChild(uiRoot.get())) posUI->SetName("PosUI");
    }
    static const char* const kAnchors[5] = {"Pos_Left", "Pos_Top", "Pos_Right", "Pos_Bottom", "Pos_Center"};
    for (int i = 0; i < 5; ++i) pos[static_cast<size_t>(i)] = Master::ChildRef(uiRoot.get(), kAnchors[i]);

    if (GameObject* existing = GameObject::Find("Dialog Root")) {
        // Keep the layer we already have; adopt the scene's one when ours is gone.
        if (!Live(Dialog::root)) Dialog::root = existing->ref();
    } else {
        Prefab rootPrefab = Master::GetGameObjectInPrefabs("UI/Dialogs/Dialog Root");
        Dialog::root = RefOf(rootPrefab.Instantiate(engine::Vec3{0, 0, 0}));
        engine::Log::Info("初始化Dialog Root");
    }
    // Dialogs left open in the previous scene went with it.
    Dialog::ForgetGoneDialogs();
    if (GameObject* root = Dialog::root.get()) {
        Dialog::blackPanel = Master::ChildRef(root, "Blackpanel");
        Dialog::blockTouch = Master::ChildRef(root, "BlockTouch");
        Dialog::camera = Master::ChildRef<engine::Camera>(root, "Camera");
        root->SetActive(false);
    }

    // AssignObject runs with the anchors and the layer set, but before this controller is offered
    // for the Master::UI slot. OnAwake runs after that, so subclass code that goes through
    // Master::UI belongs there.
    AssignObject();
    Master::TakeSlotIfEmpty(Master::UI, this);
    OnAwake();
}

void UIController::Start() { OnStart(); }
void UIController::Update() { OnUpdate(); }
void UIController::LateUpdate() { OnLateUpdate(); }

void UIController::OnDestroy() {
    CancelInvoke();
    StopAllCoroutines();
}

// ---- dialogs ----

GameObject* UIController::ShowDialog(const std::string& dialogName, float duration,
                                     const std::vector<std::string>& agruments, std::function<void()> onComplete,
                                     std::function<void()> onCloseComplete, ShowDialogType showDialogType,
                                     bool isBlockTouch, bool /*isTouchAnywhereToCloseDialog*/, bool isHightlight) {
    GameObject* root = Dialog::root.get();
    if (!root) throw std::runtime_error("the dialog layer is missing");
    Dialog::ForgetGoneDialogs();

    // What an opening that fails puts back: the layer's and the overlays' visibility, the depths
    // of the dialogs already open, and the new dialog itself.
    auto shown = [](const engine::Ref<GameObject>& go) { return go && go->activeSelf(); };
    const bool rootWasShown = root->activeSelf();
    const bool blockWasShown = shown(Dialog::blockTouch), blackWasShown = shown(Dialog::blackPanel);
    std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>> depthsBefore;
    for (const auto& d : Dialog::listDialogShowing)
        if (auto* p = PanelOf(d.get())) depthsBefore.emplace_back(engine::Ref<engine::ui::Panel>::From(p), p->depth);
    engine::Ref<GameObject> made;

    try {
        root->SetActive(true);
        if (Dialog::blockTouch) Dialog::blockTouch->SetActive(isBlockTouch);
        if (Dialog::blackPanel) Dialog::blackPanel->SetActive(isHightlight);

        // The dialogs already open go behind the new one, the first deepest in front of the rest.
        for (size_t i = 0; i < Dialog::listDialogShowing.size(); ++i)
            if (auto* p = PanelOf(Dialog::listDialogShowing[i].get())) p->depth = 48 - static_cast<int>(i);

        Prefab prefab = Master::GetGameObjectInPrefabs("UI/Dialogs/" + dialogName);
        if (!prefab) throw std::runtime_error("no dialog template " + dialogName);
        GameObject* dialog = prefab.AddChild(root);
        made = RefOf(dialog);
        auto* controller = dialog ? dialog->GetComponent<DialogController>() : nullptr;
        auto* panel = PanelOf(dialog);
        if (!controller || !panel)
            throw std::runtime_error("dialog template " + dialogName + " lacks a dialog controller or a panel");

        // OnOpen may throw, so it comes before the dialog is listed or a tween starts. The closing
        // continuation is moved into it and must not be used here afterwards.
        controller->OnOpen(agruments, std::move(onCloseComplete));

        panel->alpha = 0;
        engine::Tween::Fade(panel, 1, duration).SetClock(engine::Clock::Real);
        Dialog::listDialogShowing.push_back(dialog->ref());

        int from = static_cast<int>(showDialogType);
        // Values 0 to 4 pick the anchor of that index as the start of the slide; with any other
        // value the dialog starts where AddChild put it.
        if (from >= 0 && from <= 4) dialog->transform()->SetPosition(WorldPos(pos[static_cast<size_t>(from)]));

        // The callback holds a reference, not the raw pointer, since the dialog may be gone when
        // the move ends. In that case OnShowComplete is skipped, while the caller's onComplete
        // still runs.
        auto controllerRef = engine::Ref<DialogController>::From(controller);
        engine::Tween::Move(dialog, WorldPos(pos[4]), duration)
            .SetClock(engine::Clock::Real)
            .OnComplete([controllerRef, onComplete = std::move(onComplete)] {
                if (DialogController* c = controllerRef.get(); c && !c->destroyPending()) c->OnShowComplete();
                if (onComplete) onComplete();
            });
        return dialog;
    } catch (...) {
        // A failure after the push, such as a missing centre anchor, leaves the new dialog in the
        // list, so it is taken out before it is destroyed. When the failure came earlier, the
        // search matches nothing.
        if (GameObject* dialog = made.get()) {
            auto& list = Dialog::listDialogShowing;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [dialog](const engine::Ref<GameObject>& d) { return d.get() == dialog; }),
                       list.end());
            engine::Object::Destroy(dialog);
        }
        for (auto& [panel, depth] : depthsBefore)
            if (engine::ui::Panel* p = panel.get()) p->depth = depth;
        if (Dialog::blockTouch) Dialog::blockTouch->SetActive(blockWasShown);
        if (Dialog::blackPanel) Dialog::blackPanel->SetActive(blackWasShown);
        root->SetActive(rootWasShown);
        engine::Log::Error("dialog " + dialogName + " could not open: " + framework::DescribeCurrentError());
        throw;
    }
}

void UIController::CloseDialog(GameObject* dialog, float speed, std::function<void()> onComplete,
                               CloseDialogType closeDialogType, bool, bool, bool) {
    if (!dialog || dialog->destroyPending()) return;
    // One close per dialog, and no button of it answers while it slides out: a press there lands
    // on the dialog's board instead (a second close's continuation would never run, since the
    // first close destroys the dialog).
    if (auto* controller = dialog->GetComponent<DialogController>()) {
        if (controller->isClosing_) return;
        controller->isClosing_ = true;
        controller->SetButtonsAnswer(false);
    }
    // Only 0 to 3 name an edge; anything else, 4 for the centre included, falls back to 1,
    // Pos_Top.
    int to = static_cast<int>(closeDialogType);
    engine::Vec3 target = WorldPos(pos[to >= 0 && to <= 3 ? static_cast<size_t>(to) : 1]);

    if (auto* panel = PanelOf(dialog)) {
        panel->alpha = 1;
        engine::Tween::Fade(panel, 0, speed).SetClock(engine::Clock::Real);
    }
    auto dialogRef = dialog->ref();
    engine::Tween::Move(dialog, target, speed)
        .SetClock(engine::Clock::Real)
        .OnComplete([dialogRef, onComplete = std::move(onComplete)] {
            Dialog::ForgetGoneDialogs();
            auto& list = Dialog::listDialogShowing;
            // The closing dialog is still listed here, so a size above 1 means that another one
            // stays open. Example: with A and B open, opening C set A to 48 and B to 47; when C
            // closes, the size is 3 and index 1, B, rises to 100, in front of the dimmer.
            if (list.size() > 1) {
                if (auto* p = PanelOf(list[list.size() - 2].get())) p->depth = 100;
            } else {
                if (Dialog::root) Dialog::root->SetActive(false);
                if (Dialog::blockTouch) Dialog::blockTouch->SetActive(false);
                if (Dialog::blackPanel) Dialog::blackPanel->SetActive(false);
            }
            // The continuation runs after the overlays are hidden and before the dialog is
            // destroyed. If it opens another dialog, ShowDialog switches the layer back on, and
            // hiding it afterwards would hide that dialog too. It may also push onto the list, so
            // the iterator below is taken only after the call.
            if (onComplete) onComplete();
            GameObject* go = dialogRef.get();
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == go) {
                    list.erase(it);
                    break;
                }
            }
            if (go) engine::Object::Destroy(go);
        });
}

bool UIController::IsDialogBuilt(const std::string& dialogName) {
    return static_cast<bool>(Master::GetGameObjectInPrefabs("UI/Dialogs/" + dialogName));
}

void UIController::ShowDialogOrContinue(const std::string& dialogName, float duration,
                                        const std::vector<std::string>& agruments,
                                        std::function<void()> onCloseComplete) {
    // Only a missing template is forgiven; one that exists but fails to open still throws out of
    // ShowDialog. On this path the continuation runs inside the call, before it returns.
    if (!IsDialogBuilt(dialogName)) {
        engine::Log::Info("dialog " + dialogName + " is not built yet; going on without it");
        if (onCloseComplete) onCloseComplete();
        return;
    }
    ShowDialog(dialogName, duration, agruments, nullptr, std::move(onCloseComplete), ShowDialogType::FromTop, true,
               false, true);
}

void UIController::MessageBox(const std::string& msg) {
    ShowDialog(Dialog::ListDialogs::MessageBoxDialog, 0.3f, {msg}, nullptr, nullptr, ShowDialogType::FromTop, true,
               false, true);
}

// ---- door transition ----

bool UIController::BeginLevelStart() {
    if (levelStartBegun_) return false;
    levelStartBegun_ = true;
    return true;
}

// The type is written game::Transition because inside the class the plain name means this method.
// The object destroys itself once the doors have opened, so the returned pointer should not be
// kept beyond that.
game::Transition* UIController::Transition(std::function<void()> onHalfComplete, std::function<void()> onComplete,
                                           float time, float delay) {
    GameObject* go = pf_transition.Instantiate(engine::Vec3{0, 0, 0});
    auto* t = go ? go->GetComponent<game::Transition>() : nullptr;
    if (!t) throw std::runtime_error("no door transition template at Prefabs/UI/Transition");
    t->doTransition(std::move(onHalfComplete), std::move(onComplete), time, delay);
    return t;
}

}  // namespace game
