// Panels through the layered manager: loaded by address, stacked and sorted per layer, raised,
// closed (also while loading, and after a failed load), with their marked texts, widget parts,
// event handlers and the small widgets.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/QezUIManager.h"

using namespace framework;
namespace ui = engine::ui;

namespace {

// Equality goes by the number, not by the pointer: two separately made Data(5) count as the same
// data, which is what lets a repeated open with equal data be told apart from a real change.
struct Data : UIPanelData<Data> {
    explicit Data(int v) : value(v) {}
    int value;
    bool IsSameData(const Data& o) const override { return o.value == value; }
};

// Counts the hooks the manager triggers, so a test can tell a panel that was reopened (opens goes
// from 1 to 2) from one that was only raised (opens stays as it was).
class RecordingPanel : public QezUIPanel {
public:
    int opens = 0, starts = 0;
    int lastValue = -1;

protected:
    void OnStart() override { ++starts; }
    void OnOpen() override {
        ++opens;
        // The cast gives null both when no data was passed and when it is of another type, so
        // lastValue -1 covers either case and the tests use only positive values.
        auto d = std::dynamic_pointer_cast<const Data>(GetData());
        lastValue = d ? d->value : -1;
    }
};

// The object is created inactive and switched on last, so that the canvas, the marked texts and
// transGroup are all in place before the panel's start-up code can run.
engine::GameObject* BuildPanel(const std::string& name, bool withGroup) {
    auto* go = engine::GameObject::Create(name, nullptr, false);
    go->AddComponent<ui::Canvas>();
    auto* panel = go->AddComponent<RecordingPanel>();
    auto* text = engine::GameObject::Create("_ST_Title_1203", go);
    text->AddComponent<ui::Label>();
    auto* hidden = engine::GameObject::Create("_ST_7", go);
    hidden->AddComponent<ui::Label>();
    // Left inactive on purpose: the count of 2 static texts holds only if the panel's search also
    // takes in inactive children.
    hidden->SetActive(false);
    // Decides which way CloseSelf goes: with a group the panel fades first and closes later,
    // without one it closes within the call.
    if (withGroup) panel->transGroup = engine::Ref<ui::CanvasGroup>::From(go->AddComponent<ui::CanvasGroup>());
    go->SetActive(true);
    return go;
}

class KitUIPanels : public ::testing::Test {
protected:
    // As a fixture member, the world exists before SetUp runs and outlives TearDown, so the raw
    // pointers below stay usable in the test body as long as their objects are not destroyed.
    engine::testing::TestWorld tw;
    QezUIManager* manager = nullptr;
    engine::GameObject* panelParent = nullptr;
    engine::GameObject* popupParent = nullptr;

    void SetUp() override {
        // The configs are static and outlast a test. Since a key that is already taken refuses a
        // new entry, a leftover key 1 would win over the one added here.
        UIConfigs::Clear();
        engine::Resources::RegisterTemplate("Prefabs/Kit/A", [] { return BuildPanel("A", false); });
        engine::Resources::RegisterTemplate("Prefabs/Kit/B", [] { return BuildPanel("B", false); });
        engine::Resources::RegisterTemplate("Prefabs/Kit/Faded", [] { return BuildPanel("Faded", true); });
        engine::Resources::RegisterTemplate("Prefabs/Kit/NoPanel", [] { return engine::GameObject::Create("Bare"); });
        UIConfigs::AddUIConfig({1, "Prefabs/Kit/A"});
        UIConfigs::AddUIConfig({2, "Prefabs/Kit/B"});
        UIConfigs::AddUIConfig({3, "Prefabs/Kit/Faded", UILayer::Popup});
        // Keys 4 and 6 fail in different ways: 4 names an address with no template, while 6 loads
        // an object that has no panel component on it.
        UIConfigs::AddUIConfig({4, "Prefabs/Kit/Missing"});
        UIConfigs::AddUIConfig({6, "Prefabs/Kit/NoPanel"});
        UIConfigs::AddUIConfig({1, "Prefabs/Kit/B"});  // refused: key 1 keeps A
        auto* root = engine::GameObject::Create("UIRoot");
        root->AddComponent<ui::Canvas>();
        panelParent = engine::GameObject::Create("PanelLayer", root);
        popupParent = engine::GameObject::Create("PopupLayer", root);
        // Kept inactive until layerConfigs is filled, because the manager must find its layers
        // when it is activated.
        auto* go = engine::GameObject::Create("UIManager", nullptr, false);
        manager = go->AddComponent<QezUIManager>();
        // The last number is the order a layer counts up from: two open panels on Panel get 10 and
        // 11, while the first on Popup gets 100 and so draws above both.
        manager->layerConfigs = {{UILayer::Panel, panelParent->ref(), 10},
                                 {UILayer::Popup, popupParent->ref(), 100},
                                 {UILayer::Panel, popupParent->ref(), 50}};  // ignored: Panel is set
        go->SetActive(true);
    }
    void TearDown() override {
        UIConfigs::Clear();
        engine::Resources::ClearTemplates();
    }
    // The static_cast holds because each template here that has a panel carries a RecordingPanel.
    // A null from GetPanel stays null, so callers check before use.
    RecordingPanel* Panel(int key) { return static_cast<RecordingPanel*>(manager->GetPanel(key)); }
    std::vector<int> Orders() {
        std::vector<int> out;
        for (auto& item : manager->queue()) out.push_back(item->sortingOrder);
        return out;
    }
};

TEST_F(KitUIPanels, OpensLoadedPanelsUnderTheirLayerWithTranslatedTextsAndSortsTheLayer) {
    QezUIManager::OpenPanel(1);
    EXPECT_EQ(manager->GetPanel(1), nullptr);  // still loading
    tw.Step(2);
    RecordingPanel* a = Panel(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->transform()->parent(), panelParent->transform());
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(a->opens, 1);
    EXPECT_EQ(a->uiKey, 1);
    EXPECT_EQ(a->Signature, 1);
    EXPECT_EQ(a->gameObject()->transform()->Find("_ST_Title_1203")->gameObject()->GetComponent<ui::Label>()->text,
              "Undefine_1203");
    EXPECT_EQ(a->staticTexts().size(), 2u);  // the inactive one too
    EXPECT_TRUE(tw.LogContains("==== 1 On Panel Loaded: A"));
    EXPECT_TRUE(tw.LogContains("==== 2 UIPanel A SetData"));
    EXPECT_TRUE(tw.LogContains("==== 3 UIPanel A OpenUI"));

    QezUIManager::OpenPanel(2);
    tw.Step(2);
    EXPECT_EQ(Orders(), (std::vector<int>{10, 11}));
    EXPECT_EQ(Panel(2)->canvas()->GetSortingOrder(), 11);
    // Raising moves the item to the back and numbers the layer afresh: A had 10 and B 11, now B
    // has 10 and A 11. Orders() reads 10, 11 both times, so only the key and canvas checks below
    // show the swap.
    QezUIManager::OpenPanel(1);  // raised
    EXPECT_EQ(Orders(), (std::vector<int>{10, 11}));
    EXPECT_EQ(manager->queue().back()->uiConfig.uiKey, 1);
    EXPECT_EQ(a->canvas()->GetSortingOrder(), 11);
    EXPECT_EQ(Panel(2)->canvas()->GetSortingOrder(), 10);
    EXPECT_EQ(manager->GetTopPanel(UILayer::Panel), a);
    EXPECT_EQ(manager->GetTopint(UILayer::Panel), 1);
    // With nothing open on a layer the key comes back as -1, which is therefore no usable panel
    // key.
    EXPECT_EQ(manager->GetTopint(UILayer::Highest), -1);

    QezUIManager::OpenPanel(3);
    tw.Step(2);
    EXPECT_EQ(manager->queue().back()->sortingOrder, 100);
    EXPECT_EQ(Panel(3)->gameObject()->transform()->parent(), popupParent->transform());
}

TEST_F(KitUIPanels, SameDataChangesNothingOtherDataReopensAndSignaturesAreInstances) {
    manager->OpenUI(1, 1, std::make_shared<Data>(5));
    tw.Step(2);
    RecordingPanel* a = Panel(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->lastValue, 5);
    manager->OpenUI(1, 1, std::make_shared<Data>(5));
    EXPECT_EQ(a->opens, 1);
    // No frame is stepped here: the panel is already loaded, so differing data reopens it within
    // the call.
    manager->OpenUI(1, 1, std::make_shared<Data>(6));
    EXPECT_EQ(a->opens, 2);
    EXPECT_EQ(a->lastValue, 6);

    // The same key with another signature is a second instance with its own load, not a raise of
    // the first.
    manager->OpenUI(1, 2);
    tw.Step(2);
    ASSERT_EQ(manager->queue().size(), 2u);
    manager->CloseUI(1, -1);  // the newest: signature 2
    ASSERT_EQ(manager->queue().size(), 1u);
    EXPECT_EQ(manager->queue()[0]->signature, 1);
    manager->OpenUI(1, 2);
    tw.Step(2);
    // Without a signature every instance of the key goes, here signatures 1 and 2.
    manager->CloseUI(1);
    EXPECT_TRUE(manager->queue().empty());
    // The queue empties at once, but the destroyed objects leave the hierarchy only once a frame
    // has run.
    tw.Step();
    EXPECT_EQ(panelParent->transform()->childCount(), 0);
}

TEST_F(KitUIPanels, ClosingWhileLoadingDiscardsTheCopyAndFailedLoadsDoNotBreakTheCaller) {
    manager->OpenUI(2);
    // No frame has run since the open, so the load is still pending. Its result must end up
    // neither under the layer nor under the manager.
    manager->CloseUI(2, 1);
    tw.Step(3);
    EXPECT_EQ(panelParent->transform()->childCount(), 0);
    EXPECT_EQ(manager->gameObject()->transform()->childCount(), 0);

    manager->OpenUI(4);  // no such template
    manager->OpenUI(6);  // a template without a panel
    tw.Step(3);
    // A failed load keeps its item in the queue, without a panel, so code that walks the queue has
    // to expect null panels.
    EXPECT_EQ(manager->queue().size(), 2u);
    EXPECT_EQ(manager->GetPanel(4), nullptr);
    EXPECT_EQ(manager->GetTopPanel(UILayer::Panel), nullptr);
    manager->OpenUI(4, 1, std::make_shared<Data>(1));  // raised, no panel to reopen
    // No item has key 99, so everything is closed, including the two items that never got a panel.
    manager->CloseAllExcept(99);
    EXPECT_TRUE(tw.LogContains("UIQueue[0].uiPanel is NULL >>>>>>>>>>>>>"));
    EXPECT_TRUE(manager->queue().empty());

    manager->OpenUI(42);
    EXPECT_TRUE(tw.LogContains("未找到42的配置"));
    EXPECT_TRUE(manager->queue().empty());
}

TEST_F(KitUIPanels, CloseAllExceptKeepsTheFirstItemOfTheKeyAndTheProtectedPanel) {
    manager->OpenUI(1, 1);
    manager->OpenUI(2, 1);
    manager->OpenUI(1, 2);
    manager->OpenUI(3, 1);
    tw.Step(2);
    // The queue holds 1/1, 2/1, 1/2 and 3/1 (key/signature). Only 1/1 stays: the second instance
    // of the kept key is closed too, and so is the popup.
    manager->CloseAllExcept(1);
    ASSERT_EQ(manager->queue().size(), 1u);
    EXPECT_EQ(manager->queue()[0]->signature, 1);
    tw.Step();
    EXPECT_EQ(panelParent->transform()->childCount(), 1);

    manager->uncloseUIPanelId = 3;
    manager->OpenUI(3, 1);
    manager->OpenUI(2, 1);
    tw.Step(2);
    manager->CloseAllExcept(2);
    ASSERT_EQ(manager->queue().size(), 2u);
    // The popup stands before the panel opened after it, so the queue follows the order of
    // opening, not the layers' sorting orders.
    EXPECT_EQ(manager->queue()[0]->uiConfig.uiKey, 3);
    EXPECT_EQ(manager->queue()[1]->uiConfig.uiKey, 2);
}

TEST_F(KitUIPanels, CloseSelfFadesTheGroupThenClosesAfterTheFadeInGameTime) {
    manager->OpenUI(3);
    tw.Step(2);
    QezUIPanel* p = manager->GetPanel(3);
    ASSERT_NE(p, nullptr);
    // Clicks are blocked straight away, but the item stays queued during the fade: still there
    // after 0.25 s, gone by 0.35 s. The pointer p is not read after that second step.
    p->CloseSelf();
    EXPECT_FALSE(p->transGroup->blocksRaycasts);
    tw.StepSeconds(0.25);
    EXPECT_EQ(manager->queue().size(), 1u);
    EXPECT_LT(p->transGroup->alpha, 0.5f);
    tw.StepSeconds(0.1);
    EXPECT_TRUE(manager->queue().empty());

    manager->OpenUI(1);
    tw.Step(2);
    manager->GetPanel(1)->CloseSelf();  // no group: at once
    EXPECT_TRUE(manager->queue().empty());
}

class Parts : public QezUIWidget {
public:
    std::vector<int> events;
    ui::Label* title = nullptr;
    bool missingIsNull = false;

protected:
    void OnInitCompos() override {
        title = GetComp<ui::Label>("Title");
        missingIsNull = GetComp<ui::Label>("Nope") == nullptr;
    }
    // Keeps every delivery, so a double registration would show up as {7, 7}.
    void OnEvent(std::int32_t id, const QezEventParamPtr&) override { events.push_back(id); }
};

TEST(KitUIWidget, PartsByNameFirstWinsAndEventsRegisterOnceAndLeaveOnDestroy) {
    engine::testing::TestWorld tw;
    auto* go = engine::GameObject::Create("W", nullptr, false);
    auto* first = engine::GameObject::Create("first", go);
    first->AddComponent<ui::Label>()->text = "first";
    auto* second = engine::GameObject::Create("second", go);
    second->AddComponent<ui::Label>()->text = "second";
    auto* w = go->AddComponent<Parts>();
    // Both entries share one name, and the lookup by name must return the earlier one.
    w->compItemList = {{"Title", first->ref()}, {"Title", second->ref()}};
    go->SetActive(true);
    ASSERT_NE(w->title, nullptr);
    EXPECT_EQ(w->title->text, "first");
    EXPECT_TRUE(w->missingIsNull);

    w->RegisterEvent(7);
    w->RegisterEvent(7);
    w->SendEvent(7);
    tw.Step(2);
    EXPECT_EQ(w->events, (std::vector<int>{7}));
    // The Ref does not keep the widget alive; it turns false once the widget is destroyed, which
    // the last check relies on.
    auto keep = engine::Ref<Parts>::From(w);
    engine::Object::Destroy(go);
    tw.Step();
    QezEventManager::Inst()->SendEvent(7);
    tw.Step(2);  // a handler left behind would reach a destroyed widget here (ASan)
    EXPECT_FALSE(keep);
}

TEST(KitUIWidget, FillBarTruncatesWidthsAndCommonButtonFillsItsParentWhilePressed) {
    engine::testing::TestWorld tw;
    auto* root = engine::GameObject::Create("Root");
    root->AddComponent<ui::Canvas>();
    auto* bg = engine::GameObject::Create("Bg", root);
    auto* bgRect = bg->AddComponent<ui::RectTransform>();
    bgRect->SetSizeDelta({301.7f, 20});
    auto* fill = engine::GameObject::Create("Fill", bg);
    auto* fillRect = fill->AddComponent<ui::RectTransform>();
    fillRect->SetSizeDelta({10, 12});
    auto* bar = root->AddComponent<QezHFillBar>();
    bar->mBackground = engine::Ref<ui::RectTransform>::From(bgRect);
    bar->mFill = engine::Ref<ui::RectTransform>::From(fillRect);
    ui::LayoutTree(root);
    // Half of 301.7 is 150.85, cut to 150 where rounding would give 151. The height of 12 is left
    // alone.
    bar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fillRect->sizeDelta().x, 150);
    EXPECT_FLOAT_EQ(fillRect->sizeDelta().y, 12);

    auto* cb = fill->AddComponent<CommonButton>();
    cb->clickerTrans = engine::Ref<ui::RectTransform>::From(fillRect);
    tw.Step();
    // Saved before the press, which overwrites both offsets with zero, so that the release can be
    // checked against it.
    const engine::Vec2 min = fillRect->offsetMin;
    cb->OnPointerDown();
    EXPECT_EQ(fillRect->offsetMin, (engine::Vec2{0, 0}));
    EXPECT_EQ(fillRect->offsetMax, (engine::Vec2{0, 0}));
    cb->OnPointerUp();
    EXPECT_EQ(fillRect->offsetMin, min);

    auto* spinner = engine::GameObject::Create("Spin", root)->AddComponent<LoaderRotation>();
    // Degrees per second: one second turns it by 90. A frame of 1/60 s adds 1.5 degrees, so the
    // tolerance of 2 allows for one frame more or less.
    spinner->rotateSpeed = 90;
    tw.StepSeconds(1.0);
    EXPECT_NEAR(spinner->transform()->localRotation(), 90, 2);
}

}  // namespace
