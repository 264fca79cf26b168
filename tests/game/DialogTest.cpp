/*
 * Drives the dialog stack of UIController in a simulated world, where time moves only when a test
 * steps it. The fixture registers dialog templates by name and builds a scene with a UI root and a
 * controller; a test then opens dialogs, steps past their slides and looks at depths, overlays,
 * sounds and callbacks. The stack itself (list, layer, overlays, camera) is static state in
 * UIController::Dialog, so it is reached without going through a controller. Recording dialogs
 * write each hook call to a shared journal, which is how the order of the opening steps is
 * checked. Templates have to be registered before a dialog is opened, and a slide has to be
 * stepped to its end before its results are read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/AudioController.h"
#include "game/shell/DialogController.h"
#include "game/shell/Master.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::DialogController;
using game::Master;
using game::UIController;
namespace ui = engine::ui;

// What the test dialogs saw, in order.
std::vector<std::string>& Journal() {
    // Function-local static, so the entries outlive a test; SetUp clears them before the next one
    // starts.
    static std::vector<std::string> j;
    return j;
}

// Stands in for a real dialog controller: each hook adds "name:hook" to the journal, so the
// entries of different dialogs can be told apart in one sequence.
class TestDialog : public DialogController {
public:
    // Static because OnAwake runs inside ShowDialog, before a test has a pointer to the instance.
    // It has to be set before the dialog is opened, and it keeps its value until it is set back.
    static inline bool quiet = false;  // clears isAutoPlaySound in OnAwake
    std::vector<std::string> args;
    int showCompletes = 0;
    void AssignObjects() override { Journal().push_back(name() + ":AssignObjects"); }
    void OnAwake() override {
        Journal().push_back(name() + ":OnAwake");
        if (quiet) isAutoPlaySound = false;
    }
    // Passes the close continuation on to the base class and keeps just the arguments here, for
    // tests to compare with what the opener sent.
    void OnOpen(const std::vector<std::string>& a, std::function<void()> onClose) override {
        DialogController::OnOpen(a, std::move(onClose));
        args = a;
        Journal().push_back(name() + ":OnOpen");
    }
    void OnStart() override { Journal().push_back(name() + ":OnStart"); }
    void OnShowComplete() override {
        ++showCompletes;
        Journal().push_back(name() + ":OnShowComplete");
    }
};

// Makes a dialog that can be opened by its bare name, which has to match the last part of the
// template path. The lambda holds its own copy of the name because it runs later, when a dialog is
// instantiated, after this call has returned.
void RegisterTestDialog(const std::string& name) {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/" + name, [name] {
        GameObject* go = game::MakeDialogShell(name);
        go->AddComponent<TestDialog>();
        return go;
    });
}

class DialogTest : public ::testing::Test {
protected:
    game_testing::GameTestWorld tw;
    UIController* ui = nullptr;

    void SetUp() override {
        // Has to come before any dialog opens, since the journal may still hold entries of an
        // earlier test in the same process.
        Journal().clear();
        game::RegisterShellTemplates();
        game::RegisterUiTemplates();
        // MessageBoxDialog gets the recording controller as well, so that the message box test can
        // read the arguments that reached the dialog.
        for (const char* n : {"A", "B", "C", "MessageBoxDialog"}) RegisterTestDialog(n);
        // A bare shell with no DialogController on it, for the opening that has to fail after its
        // template was found.
        engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/NoController",
                                            [] { return game::MakeDialogShell("NoController"); });
        ui = MakeScene();
    }

    // A scene with a UI root and its controller.
    UIController* MakeScene() {
        // The root and its camera are made before the controller, which looks for them as soon as
        // it is added: the set-up test finds uiRoot and camera filled in without stepping a frame.
        GameObject* root = GameObject::Create("UI Root");
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->depth = game::kSceneUiCameraDepth;
        root->AddComponent<ui::UIRoot>();
        return GameObject::Create("UI")->AddComponent<UIController>();
    }

    // Opens from the top over 0.4 seconds. The closing callback comes first here, as most tests
    // need that one, while ShowDialog takes the opening callback first; mind the swap when adding
    // parameters.
    GameObject* Show(const std::string& name, std::function<void()> onCloseComplete = nullptr, bool block = true,
                     bool highlight = true, std::function<void()> onComplete = nullptr) {
        return ui->ShowDialog(name, 0.4f, {}, std::move(onComplete), std::move(onCloseComplete),
                              UIController::ShowDialogType::FromTop, block, false, highlight);
    }
    static int Depth(GameObject* dialog) { return dialog->GetComponent<ui::Panel>()->depth; }
    static TestDialog* Controller(GameObject* d) { return d->GetComponent<TestDialog>(); }
    // False for a destroyed object as well as for a hidden one. It reads the object's own flag and
    // not its parents', so an overlay can count as shown while the layer above it is hidden.
    static bool Shown(const engine::Ref<GameObject>& r) { return r && r->activeSelf(); }
    // Half a second outlasts the 0.4 second slide, so afterwards an opening or a closing has
    // finished, its callbacks included.
    void Settle() { tw.StepSeconds(0.5); }
};

// ---- set-up ----

TEST_F(DialogTest, ControllerFindsTheRootTheAnchorsAndMakesTheDialogLayerOnce) {
    EXPECT_TRUE(ui->uiRoot);
    EXPECT_TRUE(ui->camera);
    EXPECT_TRUE(ui->pf_transition);
    for (auto& p : ui->pos) EXPECT_TRUE(p);
    EXPECT_EQ(ui->pos[1]->name(), "Pos_Top");
    EXPECT_TRUE(Master::GetChildByName(ui->uiRoot.get(), "PosUI"));
    ASSERT_TRUE(UIController::Dialog::root);
    EXPECT_TRUE(UIController::Dialog::blackPanel);
    EXPECT_TRUE(UIController::Dialog::blockTouch);
    EXPECT_TRUE(UIController::Dialog::camera);
    EXPECT_FALSE(UIController::Dialog::root->activeSelf());  // hidden until a dialog opens
    // This line is logged when the layer is built, so counting it tells a kept layer (still 1)
    // from a rebuilt one (2).
    EXPECT_EQ(tw.LogCount("初始化Dialog Root"), 1);
    EXPECT_EQ(Master::UI.get(), ui);

    // A second controller while the layer is shown keeps it.
    GameObject* layer = UIController::Dialog::root.get();
    layer->SetActive(true);
    GameObject::Create("UI 2")->AddComponent<UIController>();
    EXPECT_EQ(UIController::Dialog::root.get(), layer);
    EXPECT_EQ(tw.LogCount("初始化Dialog Root"), 1);
    EXPECT_EQ(Master::UI.get(), ui);  // the slot keeps the older controller

    // The layer belongs to its scene: the next scene's controller makes a new one and takes the
    // slot left by the dead controller.
    engine::Ref<UIController> old = engine::Ref<UIController>::From(ui);
    // The load destroys both objects, so they are watched through Refs, which turn false on
    // destruction; the raw pointers could not be tested afterwards.
    engine::Ref<GameObject> oldLayer = layer->ref();
    // The new controller is not stored, so `ui` points to a dead object after the load and the
    // checks below go through the statics and Master::UI.
    tw.world().RegisterScene("Next", [this] { MakeScene(); });
    tw.world().LoadScene("Next");
    tw.Step(2);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldLayer);
    EXPECT_TRUE(UIController::Dialog::root);
    EXPECT_EQ(tw.LogCount("初始化Dialog Root"), 2);
    EXPECT_TRUE(Master::IsLive(Master::UI));
}

// ---- depths and overlays ----

TEST_F(DialogTest, OpenDialogsGoBehindTheNewOneAndTheOneBelowComesToTheFrontOnClose) {
    GameObject* a = Show("A");
    EXPECT_EQ(Depth(a), 50);  // the template's own depth
    Settle();
    GameObject* b = Show("B");
    // Opening B moves A from 50 to 48 at once, before any frame is stepped, so B is in front from
    // the start of its slide.
    EXPECT_EQ(Depth(a), 48);
    EXPECT_EQ(Depth(b), 50);
    Settle();
    GameObject* c = Show("C");
    // A stays at 48 and B drops from 50 to 47. Both values fit 48 less the place in opening order
    // (A 0, B 1), and both lie under the 50 that a new dialog brings from its template.
    EXPECT_EQ(Depth(a), 48);
    EXPECT_EQ(Depth(b), 47);
    Settle();
    ASSERT_EQ(UIController::Dialog::listDialogShowing.size(), 3u);

    Controller(c)->Close();
    Settle();
    // The dialog that is uncovered is raised to 100, not back to its 50, while A waits at 48. The
    // layer and both overlays stay, because two dialogs are still open.
    EXPECT_EQ(Depth(b), 100);
    EXPECT_EQ(UIController::Dialog::listDialogShowing.size(), 2u);
    EXPECT_TRUE(Shown(UIController::Dialog::root));
    EXPECT_TRUE(Shown(UIController::Dialog::blockTouch));
    EXPECT_TRUE(Shown(UIController::Dialog::blackPanel));

    Controller(b)->Close();
    Settle();
    EXPECT_EQ(Depth(a), 100);
    EXPECT_TRUE(Shown(UIController::Dialog::root));

    // Closing the last dialog is what hides the layer and the overlays; the earlier closings left
    // them on.
    Controller(a)->Close();
    Settle();
    EXPECT_TRUE(UIController::Dialog::listDialogShowing.empty());
    EXPECT_FALSE(Shown(UIController::Dialog::root));
    EXPECT_FALSE(Shown(UIController::Dialog::blockTouch));
    EXPECT_FALSE(Shown(UIController::Dialog::blackPanel));
}

TEST_F(DialogTest, EachOpeningSetsBothOverlays) {
    Show("A", nullptr, true, true);
    EXPECT_TRUE(Shown(UIController::Dialog::blockTouch));
    EXPECT_TRUE(Shown(UIController::Dialog::blackPanel));
    // The newest opening decides for the whole stack: A asked for both overlays and is still open,
    // yet B's two false flags switch them off. No frame is stepped, so the change happens inside
    // ShowDialog.
    Show("B", nullptr, false, false);
    EXPECT_FALSE(Shown(UIController::Dialog::blockTouch));
    EXPECT_FALSE(Shown(UIController::Dialog::blackPanel));
    Show("C", nullptr, true, false);
    EXPECT_TRUE(Shown(UIController::Dialog::blockTouch));
    EXPECT_FALSE(Shown(UIController::Dialog::blackPanel));
}

// ---- continuations ----

TEST_F(DialogTest, CloseWithoutContinuationRunsTheOpenersAndCloseWithOneRunsOnlyIt) {
    int stored = 0, given = 0;
    GameObject* a = Show("A", [&] { ++stored; });
    GameObject* b = Show("B", [&] { ++stored; });
    Settle();
    // A is closed from beneath B, which shows that a dialog need not be on top to close and run
    // its own continuation.
    Controller(a)->Close();
    Settle();
    EXPECT_EQ(stored, 1);
    // The continuation given here replaces the one stored at opening: given becomes 1 while stored
    // stays at the 1 that came from A, so B's stored one is dropped and not run later.
    Controller(b)->Close([&] { ++given; });
    Settle();
    EXPECT_EQ(given, 1);
    EXPECT_EQ(stored, 1);
}

TEST_F(DialogTest, TheClosingContinuationRunsBeforeTheDialogLeavesTheListAndIsDestroyed) {
    engine::Ref<GameObject> seen;
    bool listed = false, alive = false;
    GameObject* a = Show("A");
    Settle();
    engine::Ref<GameObject> ref = a->ref();
    // The state has to be sampled inside the continuation, since the list entry and the object are
    // both gone by the end of Settle. Both flags start false, so a continuation that never runs
    // fails the test too.
    Controller(a)->Close([&] {
        for (auto& r : UIController::Dialog::listDialogShowing) listed |= r.get() == ref.get();
        alive = ref && !ref->destroyPending();
    });
    Settle();
    EXPECT_TRUE(listed);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(ref);  // destroyed at the end of that frame
}

TEST_F(DialogTest, OpeningContinuationRunsAfterOnShowCompleteWhenTheMoveEnds) {
    bool opened = false;
    GameObject* a = Show("A", nullptr, true, true, [&] {
        opened = true;
        Journal().push_back("onComplete");
    });
    // 0.3 seconds is short of the 0.4 second slide; the next step brings the total to 0.45, just
    // past its end.
    tw.StepSeconds(0.3);
    EXPECT_FALSE(opened);
    tw.StepSeconds(0.15);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Controller(a)->showCompletes, 1);
    // OnOpen comes before OnStart, so a dialog already has its arguments when OnStart runs. The
    // opener's callback is last, after the dialog's own OnShowComplete.
    std::vector<std::string> expected{"A:AssignObjects", "A:OnAwake",        "A:OnOpen",
                                      "A:OnStart",       "A:OnShowComplete", "onComplete"};
    EXPECT_EQ(Journal(), expected);
}

// ---- animation ----

TEST_F(DialogTest, DialogsSlideAndFadeInRealTimeAtTimeScaleZero) {
    // With the time scale at zero, scaled time stands still, so a slide driven by it would never
    // move or end and the dialog would stay at alpha 0.
    tw.world().SetTimeScale(0);
    GameObject* a = ui->ShowDialog("A", 0.4f, {"x"}, nullptr, nullptr, UIController::ShowDialogType::FromLeft);
    auto* panel = a->GetComponent<ui::Panel>();
    EXPECT_EQ(a->transform()->position(), ui->pos[0]->transform()->position());
    EXPECT_EQ(panel->alpha, 0);
    tw.StepSeconds(0.2);
    // Half of the 0.4 seconds has passed, so alpha is near 0.5 and x near -640 / 2 = -320; the
    // tolerances allow for whole frames not falling exactly on the half.
    EXPECT_NEAR(panel->alpha, 0.5f, 0.05f);
    const float leftEdge = ui->pos[0]->transform()->position().x;
    EXPECT_FLOAT_EQ(leftEdge, -640) << "Pos_Left is the left edge of a 1280x720 screen";
    EXPECT_NEAR(a->transform()->position().x, leftEdge / 2, 30);
    tw.StepSeconds(0.2);
    // Compared exactly, unlike the half-way checks: the slide has to end on the centre anchor
    // itself and at full alpha, not merely close to them.
    EXPECT_EQ(a->transform()->position(), ui->pos[4]->transform()->position());
    EXPECT_EQ(panel->alpha, 1);
    EXPECT_EQ(Controller(a)->showCompletes, 1);

    engine::Ref<GameObject> ref = a->ref();
    Controller(a)->Close();
    tw.StepSeconds(0.2);
    EXPECT_NEAR(panel->alpha, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(ui->pos[1]->transform()->position().y, 360) << "Pos_Top is the top edge";
    EXPECT_NEAR(a->transform()->position().y, 180, 30);  // half way to Pos_Top
    // Slightly more than the remaining 0.2 seconds, so that the closing move passes its end and
    // the dialog is destroyed before the Ref is read.
    tw.StepSeconds(0.21);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Shown(UIController::Dialog::root));
}

struct StartCase {
    UIController::ShowDialogType type;
    // Index into UIController::pos: 0 left, 1 top, 2 right, 3 bottom, 4 centre.
    int anchor;
};
// Inherits the DialogTest fixture, so each parameter gets its own world, templates and scene.
class DialogStartTest : public DialogTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DialogStartTest, StartsAtItsAnchor) {
    // No frame is stepped before the check, so this is where ShowDialog itself puts the dialog.
    // Center starts on anchor 4, where the other slides end, so it has no distance to cover.
    GameObject* a = ui->ShowDialog("A", 0.4f, {}, nullptr, nullptr, GetParam().type);
    EXPECT_EQ(a->transform()->position(), ui->pos[static_cast<size_t>(GetParam().anchor)]->transform()->position());
}

INSTANTIATE_TEST_SUITE_P(Anchors, DialogStartTest,
                         ::testing::Values(StartCase{UIController::ShowDialogType::FromLeft, 0},
                                           StartCase{UIController::ShowDialogType::FromTop, 1},
                                           StartCase{UIController::ShowDialogType::FromRight, 2},
                                           StartCase{UIController::ShowDialogType::FromBottom, 3},
                                           StartCase{UIController::ShowDialogType::Center, 4}));

TEST_F(DialogTest, CloseDialogLeavesTowardsTheChosenAnchor) {
    GameObject* a = Show("A");
    Settle();
    bool done = false;
    // Calls the controller directly, because the test has to choose the direction; closing through
    // the dialog in these tests leaves towards the top.
    ui->CloseDialog(
        a, 0.4f,
        [&] {
            // Set inside the callback so that the test also fails if the callback, and with it the
            // position check below, never runs. At this point the move has ended but the dialog
            // can still be read.
            done = true;
            EXPECT_EQ(a->transform()->position(), ui->pos[2]->transform()->position());
        },
        UIController::CloseDialogType::ToRight);
    Settle();
    EXPECT_TRUE(done);
}

// ---- sounds ----

TEST_F(DialogTest, TheDialogSoundPlaysOnTheFirstFrameUnlessSwitchedOffAndAlwaysOnClose) {
    GameObject* audio = GameObject::Create("Audio");
    audio->AddComponent<engine::AudioSource>();
    // The second source on the object is the one on which the dialog sounds are heard, so the
    // order of the two AddComponent calls matters, and both are in place before the controller is
    // added.
    auto* oneShot = audio->AddComponent<engine::AudioSource>();
    audio->AddComponent<game::AudioController>();
    struct Case {
        bool quiet;
        int onOpen;
    };
    // A quiet dialog makes no sound on opening, but the checks after Close are the same for both
    // cases: one sound each.
    for (Case c : {Case{false, 1}, Case{true, 0}}) {
        TestDialog::quiet = c.quiet;
        GameObject* d = Show("A");
        EXPECT_EQ(oneShot->oneShotsPlaying(), 0);  // not before the dialog's first frame
        tw.Step();
        EXPECT_EQ(oneShot->oneShotsPlaying(), c.onOpen) << c.quiet;
        for (auto& heard : oneShot->playing()) {
            EXPECT_EQ(heard.clip, "snd_showHideDialog");
            EXPECT_FLOAT_EQ(heard.level, 0.3f);
        }
        Settle();
        Controller(d)->Close();
        // Read without stepping a frame, so the sound starts inside Close. The size of 1 also
        // needs the opening sound to have ended during Settle; otherwise the loud case would count
        // 2.
        ASSERT_EQ(oneShot->playing().size(), 1u) << c.quiet;
        EXPECT_EQ(oneShot->playing()[0].clip, "snd_showHideDialog");
        EXPECT_FLOAT_EQ(oneShot->playing()[0].level, 0.3f);
        Settle();
    }
    // The flag is static, so it would silence the dialogs of later tests if it stayed true.
    TestDialog::quiet = false;
}

// ---- message box and failures ----

TEST_F(DialogTest, MessageBoxOpensTheMessageDialogWithTheTextOverPointThreeSeconds) {
    ui->MessageBox("名字不可以为空");
    ASSERT_EQ(UIController::Dialog::listDialogShowing.size(), 1u);
    // The box is taken from the list of open dialogs, since this test gets no pointer to it from
    // MessageBox.
    GameObject* box = UIController::Dialog::listDialogShowing[0].get();
    EXPECT_EQ(box->name(), "MessageBoxDialog");
    EXPECT_EQ(Controller(box)->args, std::vector<std::string>{"名字不可以为空"});
    tw.StepSeconds(0.25);
    EXPECT_EQ(Controller(box)->showCompletes, 0);
    // 0.25 + 0.05 = 0.3 seconds: not complete just before that time, complete once it is reached.
    tw.StepSeconds(0.05);
    EXPECT_EQ(Controller(box)->showCompletes, 1);
}

// A dialog whose own opening step fails, as a dialog handed an argument it cannot show does.
class FailingDialog : public TestDialog {
public:
    void OnOpen(const std::vector<std::string>& a, std::function<void()> onClose) override {
        // The normal opening runs first, so the throw comes from a dialog that already holds its
        // arguments and continuation, and there is something to undo.
        TestDialog::OnOpen(a, std::move(onClose));
        throw std::invalid_argument("FailingDialog cannot show this");
    }
};

// An opening that fails at any step (no template, no controller, the dialog's own OnOpen) is
// undone: the half-made dialog goes, the layer and both overlays are as they were, the dialogs
// already open keep their depths, and the error is logged; the caller still gets the error.
TEST_F(DialogTest, AFailedOpeningIsUndoneAndLogged) {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/Failing", [] {
        GameObject* go = game::MakeDialogShell("Failing");
        go->AddComponent<FailingDialog>();
        return go;
    });
    struct Case {
        const char* name;
        const char* logged;
        bool overAnOpenDialog;
    };
    // The names fail at three different steps: finding the template, finding the controller on the
    // copy, and the dialog's own OnOpen. The first and the last are repeated over an open dialog,
    // where there are also depths and overlays to restore.
    const Case cases[] = {{"NoSuchDialog", "no dialog template NoSuchDialog", false},
                          {"NoController", "lacks a dialog controller or a panel", false},
                          {"Failing", "FailingDialog cannot show this", false},
                          {"NoSuchDialog", "no dialog template NoSuchDialog", true},
                          {"Failing", "FailingDialog cannot show this", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.overAnOpenDialog ? " over an open dialog" : ""));
        // Cleared for each case, so that the count of 1 below belongs to this opening alone.
        tw.ClearLog();
        // The open dialog asks for both overlays and the failing one for neither, so a setting
        // left over from the failed opening would show up as a difference.
        GameObject* open = c.overAnOpenDialog ? Show("A", nullptr, true, true) : nullptr;
        if (open) Settle();
        const int depth = open ? Depth(open) : 0;
        const bool block = Shown(UIController::Dialog::blockTouch), black = Shown(UIController::Dialog::blackPanel);
        // The failing opening asks for neither overlay.
        EXPECT_ANY_THROW(Show(c.name, nullptr, false, false));
        EXPECT_EQ(Shown(UIController::Dialog::root), c.overAnOpenDialog);
        EXPECT_EQ(Shown(UIController::Dialog::blockTouch), block);
        EXPECT_EQ(Shown(UIController::Dialog::blackPanel), black);
        // Tests what is really in effect: with no dialog open the hidden layer keeps both overlays
        // inactive, whatever their own flags say.
        EXPECT_EQ(UIController::Dialog::blockTouch->activeInHierarchy(), c.overAnOpenDialog);
        EXPECT_EQ(UIController::Dialog::blackPanel->activeInHierarchy(), c.overAnOpenDialog);
        ASSERT_EQ(UIController::Dialog::listDialogShowing.size(), open ? 1u : 0u);
        if (open) {
            EXPECT_EQ(UIController::Dialog::listDialogShowing[0].get(), open);
            EXPECT_EQ(Depth(open), depth) << "the open dialog was not sent behind for nothing";
        }
        EXPECT_EQ(tw.LogCount(std::string("dialog ") + c.name + " could not open"), 1);
        EXPECT_TRUE(tw.LogContains(c.logged));
        // Destruction is completed at the end of a frame, so the copy could still be found by name
        // before this step.
        tw.Step();
        EXPECT_EQ(GameObject::Find(c.name), nullptr) << "the half-made copy is gone";
        if (open) {
            // Empties the stack again, so that the next case starts with no dialog and a hidden
            // layer.
            Controller(open)->Close();
            Settle();
        }
        EXPECT_FALSE(Shown(UIController::Dialog::root));
    }
}

TEST_F(DialogTest, CloseNeedsALiveUIController) {
    GameObject* a = Show("A");
    Settle();
    // The open dialog outlives the controller that showed it. Closing needs a live one to run the
    // slide, so Close throws at the call instead of leaving quietly.
    engine::Object::Destroy(ui->gameObject());
    tw.Step();
    EXPECT_FALSE(Master::IsLive(Master::UI));
    EXPECT_THROW(Controller(a)->Close(), std::runtime_error);
}

// ---- touches ----

TEST_F(DialogTest, TheTouchBlockerSwallowsTouchesMeantForTheSceneButTheDialogTakesItsOwn) {
    GameObject* button = GameObject::Create("SceneButton", ui->uiRoot.get());
    button->AddComponent<ui::Sprite>()->SetDimensions(200, 100);
    // Takes its size from the widget, so the sprite's dimensions have to be set first.
    button->AddComponent<ui::Collider>()->FitToWidget();
    int sceneClicks = 0;
    button->AddComponent<ui::Button>()->AddOnClick([&] { ++sceneClicks; });
    button->transform()->SetLocalPosition({-500, -300, 0});
    // The scene origin is the middle of the 1280x720 screen: 640 - 500 = 140 and 360 - 300 = 60.
    // The 760x480 dialog in the centre covers x 260 to 1020 and y 120 to 600, so this point lies
    // outside it and only the blocker can stop the tap.
    engine::Vec2 onButton{140, 60};  // screen point of (-500, -300)

    tw.Tap(onButton);
    tw.Step();
    EXPECT_EQ(sceneClicks, 1);

    GameObject* a = Show("A");
    Settle();
    tw.Tap(onButton);
    tw.Step();
    EXPECT_EQ(sceneClicks, 1);
    // Asks directly what the touch meets, which proves that the blocker took it and that the click
    // was not lost for some other reason.
    EXPECT_EQ(ui::EventSystem::HitTest(onButton), UIController::Dialog::blockTouch.get());
    EXPECT_EQ(ui::EventSystem::HitTest({640, 360}), Master::GetChildByName(a, "Background"));

    // Without the blocker the touch reaches the scene again.
    Controller(a)->Close();
    Settle();
    // B is open but was shown with block false, so a tap beside it gets through and the count goes
    // from 1 to 2.
    Show("B", nullptr, false, false);
    Settle();
    tw.Tap(onButton);
    tw.Step();
    EXPECT_EQ(sceneClicks, 2);
}

}  // namespace

namespace {

// ---- scene loads ----

TEST_F(DialogTest, ADialogLeftOpenAcrossASceneLoadLeavesTheNextSceneAStackThatStartsClean) {
    // Stores the new controller in `ui`, because Show() goes through that pointer and the old
    // controller dies with its scene.
    tw.world().RegisterScene("Next", [this] { ui = MakeScene(); });
    Show("A");
    Settle();
    ASSERT_EQ(UIController::Dialog::listDialogShowing.size(), 1u);
    ASSERT_TRUE(Shown(UIController::Dialog::blockTouch));

    engine::SceneManager::LoadScene("Next");
    tw.Step(2);
    ASSERT_TRUE(Master::IsLive(Master::UI));
    EXPECT_EQ(Master::UI.get(), ui) << "the new scene's controller";
    EXPECT_TRUE(UIController::Dialog::listDialogShowing.empty()) << "no dead entry";
    ASSERT_TRUE(UIController::Dialog::root);
    // A layer of the old scene on its way out could still pass the check above, so this makes sure
    // that the static does not hold a dying one.
    EXPECT_FALSE(UIController::Dialog::root->destroyPending());
    EXPECT_FALSE(Shown(UIController::Dialog::root));

    // A dialog of the new scene opens over a fresh layer and, closed, takes every overlay with it.
    GameObject* b = Show("B");
    Settle();
    EXPECT_EQ(Depth(b), 50) << "nothing below it to restack";
    Controller(b)->Close();
    Settle();
    EXPECT_TRUE(UIController::Dialog::listDialogShowing.empty());
    EXPECT_FALSE(Shown(UIController::Dialog::root));
    EXPECT_FALSE(Shown(UIController::Dialog::blockTouch)) << "touches reach the scene again";
    EXPECT_FALSE(Shown(UIController::Dialog::blackPanel));
}

}  // namespace

namespace {

// ---- the opening slide on every screen ----

struct SlideCase {
    UIController::ShowDialogType from;
    int width, height;
};

// Each case starts from the scene that DialogTest::SetUp built, before the test gives the screen
// its own size.
class DialogSlideTest : public DialogTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(DialogSlideTest, TheDialogIsOnScreenFromTheFirstFrameOfItsSlide) {
    const SlideCase c = GetParam();
    engine::NullBackend backend(c.width, c.height);
    // Attached before ShowDialog, so the dialog has to be placed for this screen size even though
    // the controller was made earlier.
    engine::Renderer::Attach(tw.world(), &backend);
    GameObject* d = ui->ShowDialog("A", 0.4f, {}, nullptr, nullptr, c.from);
    tw.Step();
    // The dialog's frame on screen after one frame (its 760x480 background).
    auto* frame = Master::GetChildByName(d, "Background")->GetComponent<ui::Widget>();
    const engine::Camera* cam = UIController::Dialog::camera.get();
    ASSERT_TRUE(cam);
    // The two opposite corners of the frame go from local to world to screen space, which gives
    // its extent in pixels at any screen size.
    const engine::Rect r = frame->localRect();
    const engine::Vec2 lo = cam->WorldToScreenPoint(frame->transform()->TransformPoint({r.x, r.y, 0}));
    const engine::Vec2 hi =
        cam->WorldToScreenPoint(frame->transform()->TransformPoint({r.x + r.width, r.y + r.height, 0}));
    const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    // Length of the overlap between the frame and the screen on one axis; the outer max turns a
    // frame wholly off screen into 0 instead of a negative length.
    const float seenW = std::max(0.0f, std::min(hi.x, W) - std::max(lo.x, 0.0f));
    const float seenH = std::max(0.0f, std::min(hi.y, H) - std::max(lo.y, 0.0f));
    // Visible area over full area. Starting from the left at 1280x720, the centre lies on the
    // screen edge and the frame spans x -380 to 380, so 380 of 760 pixels show and the share is
    // 0.5; the first frame of movement can only add to that.
    const float share = seenW * seenH / ((hi.x - lo.x) * (hi.y - lo.y));
    EXPECT_GE(share, 0.5f) << "half of it on screen as the slide starts";
    EXPECT_LT(share, 1.0f) << "it still slides in from its edge";
    tw.StepSeconds(0.5);
    EXPECT_EQ(d->transform()->position(), ui->pos[4]->transform()->position());
    // The backend is a local and the world belongs to the fixture, so the world has to let go of
    // it before the test body ends.
    engine::Renderer::Detach(tw.world());
}

// Besides 1280x720 there is a wider screen (1680) and a narrower one (960), where the side edges
// lie at other distances from the centre.
INSTANTIATE_TEST_SUITE_P(EdgesAndRatios, DialogSlideTest,
                         ::testing::Values(SlideCase{UIController::ShowDialogType::FromTop, 1280, 720},
                                           SlideCase{UIController::ShowDialogType::FromLeft, 1280, 720},
                                           SlideCase{UIController::ShowDialogType::FromRight, 1680, 720},
                                           SlideCase{UIController::ShowDialogType::FromBottom, 1680, 720},
                                           SlideCase{UIController::ShowDialogType::FromTop, 960, 720},
                                           SlideCase{UIController::ShowDialogType::FromLeft, 960, 720}));

}  // namespace
