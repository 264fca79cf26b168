/*
 * Builds the leaderboard's canvas and row template in code and runs its two lists. Awake hooks the
 * fill callbacks and Start the buttons, while every showing runs OnEnable, which selects the
 * battle tab and starts Open. Open waits, asks NetDataAgent for the lists and then calls
 * RefreshRankList, which gives the current list its row count. The list answers with an index and
 * a cell, and the fill methods fetch that player from the agent, so no player data is kept here.
 * The current tab is known only from the active state of the select markers, which clicks and
 * refreshes both read.
 */
#include "game/menus/UIRankPanel.h"

#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "framework/ui/QezUIPanel.h"
#include "game/menus/MenuLayout.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec2;
using namespace game::menus;

namespace {
constexpr const char* kCellTemplate = "Prefabs/UI/Rank/RankCell";
constexpr float kCellW = 860, kCellH = 66;
constexpr float kListW = 880, kListH = 350;

// An unset label is skipped, so a cell or panel with only some of its parts still works.
void SetText(const engine::Ref<ui::Label>& label, const std::string& text) {
    if (label) label->text = text;
}
void Show(const engine::Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// An unset marker counts as hidden, so it never blocks the click on its own tab.
bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
}  // namespace

// The rank is already one-based here; the fill methods add the 1. Cells are recycled, so each text
// is written on every call and nothing of the previous player stays. 12 victories in 20 battles
// read "12/20".
void RankCell::SetData(int rank, const RankPlayer& p) {
    SetText(RankText, std::to_string(rank));
    SetText(NameText, p.name);
    SetText(TotalValueText, std::to_string(p.total_value));
    SetText(LevelCountText, std::to_string(p.num_of_victory) + "/" + std::to_string(p.total_battle));
    SetText(NumOfGemText, std::to_string(p.num_of_gem));
    SetText(NumOfStarText, std::to_string(p.num_of_star));
}

void UIRankPanel::Awake() {
    // The callbacks hold a Ref and test it on each call, so a fill that arrives after the panel is
    // gone is dropped.
    auto self = engine::Ref<UIRankPanel>::From(this);
    if (DScrollView)
        DScrollView->OnFill = [self](int i, GameObject* c) {
            if (self) self->OnBttleFill(i, c);
        };
    if (DMoneyScrllView)
        DMoneyScrllView->OnFill = [self](int i, GameObject* c) {
            if (self) self->OnMoneyFill(i, c);
        };
}

void UIRankPanel::Start() {
    auto self = engine::Ref<UIRankPanel>::From(this);
    if (BackBtn)
        BackBtn->AddOnClick([self] {
            // Closing only deactivates the object, which leads to OnDisable; the canvas and its
            // hooks stay for the next showing.
            if (self) self->gameObject()->SetActive(false);
        });
    if (BattleBtn)
        BattleBtn->AddOnClick([self] {
            // A click on the tab already shown does nothing, so its list is not initialised again.
            if (!self || Shown(self->BattleBtnSelect)) return;
            // The tab must be switched before the refresh, because RefreshRankList reads the
            // markers; the other way round it would fill the list being left.
            self->SetShowBattleList();
            self->RefreshRankList();
        });
    if (MoneyBtn)
        MoneyBtn->AddOnClick([self] {
            if (!self || Shown(self->MoneyBtnSelect)) return;
            self->SetShowMoneyList();
            self->RefreshRankList();
        });
}

// Each showing starts on the battle tab with a blank rank, whatever was shown last. Touches on the
// menu are switched off here and back on in OnDisable, so the two must stay a pair.
void UIRankPanel::OnEnable() {
    if (uiCamera) uiCamera->blocksRaycasts = false;
    SetText(MyRankText, "我的排行: ---");
    SetShowBattleList();
    StartCoroutine(Open());
}

engine::Routine UIRankPanel::Open() {
    Show(Loading, true);
    Show(NoData, false);
    co_await engine::WaitForSeconds{0.2f};
    // The reply may come after the panel was hidden or destroyed, so the callback takes a Ref and
    // checks both before it touches a widget.
    auto self = engine::Ref<UIRankPanel>::From(this);
    NetDataAgent::Inst()->GetRankListData([self] {
        // Hidden before the lists arrived: the refresh is dropped.
        if (!self || !self->gameObject()->activeInHierarchy()) return;
        Show(self->Loading, false);
        self->RefreshRankList();
    });
}

void UIRankPanel::OnDisable() {
    if (uiCamera) uiCamera->blocksRaycasts = true;
    // A count of zero clears the battle list, the one the next showing opens on.
    if (DScrollView) DScrollView->InitData(0);
}

// Exactly one marker and one list are active after this call or SetShowMoneyList. The marker is
// also the state that RefreshRankList reads, so it must change together with the list.
void UIRankPanel::SetShowBattleList() {
    Show(BattleBtnSelect, true);
    Show(MoneyBtnSelect, false);
    if (DScrollView) DScrollView->gameObject()->SetActive(true);
    if (DMoneyScrllView) DMoneyScrllView->gameObject()->SetActive(false);
}

void UIRankPanel::SetShowMoneyList() {
    Show(BattleBtnSelect, false);
    Show(MoneyBtnSelect, true);
    if (DScrollView) DScrollView->gameObject()->SetActive(false);
    if (DMoneyScrllView) DMoneyScrllView->gameObject()->SetActive(true);
}

void UIRankPanel::RefreshRankList() {
    NetDataAgent* agent = NetDataAgent::Inst();
    // A tab clicked before the data is ready changes only the marker and the visible list. The
    // refresh made by Open's callback fills it later, since it looks up the tab that is current by
    // then.
    if (!agent->IsDataReady()) return;
    const bool battle = Shown(BattleBtnSelect);
    const RankListResponse* list = battle ? agent->battleResponse() : agent->moneyResponse();
    const auto& view = battle ? DScrollView : DMoneyScrllView;
    // A null response and an empty list are treated alike: the "no data" label is shown and the
    // view is not initialised.
    if (list && !list->rank_list.empty()) {
        Show(NoData, false);
        if (view) view->InitData(static_cast<int>(list->rank_list.size()), true);
        // my_index is zero-based and negative when the player has no rank: 0 shows 1, 41 shows 42
        // and -1 shows "---".
        SetText(MyRankText,
                "我的排行: " + (list->my_index < 0 ? std::string("---") : std::to_string(list->my_index + 1)));
    } else {
        Show(NoData, true);
    }
}

void UIRankPanel::OnBttleFill(int index, GameObject* cell) {
    auto* c = cell->GetComponent<RankCell>();
    // The cell is left as it is when the agent has no player for the index or the object has no
    // RankCell. Index 0 is shown as rank 1.
    if (const RankPlayer* p = NetDataAgent::Inst()->GetBattleByIndex(index); p && c) c->SetData(index + 1, *p);
}

void UIRankPanel::OnMoneyFill(int index, GameObject* cell) {
    auto* c = cell->GetComponent<RankCell>();
    if (const RankPlayer* p = NetDataAgent::Inst()->GetMoneyByIndex(index); p && c) c->SetData(index + 1, *p);
}

// ---- layout ----

namespace {

engine::Ref<ui::Label> Column(GameObject* row, const std::string& name, float x, float size, engine::Color color,
                              bool bold = false) {
    return engine::Ref<ui::Label>::From(LabelAt(row, name, "", {x, 0}, size, color, 5, false, bold));
}

// The cell is built inactive and switched on only after its labels are wired, so its components do
// not wake half-built.
GameObject* BuildCell() {
    GameObject* go = Node("RankCell", nullptr, ui::kUILayer, {}, false);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->SetSizeDelta({kCellW, kCellH});
    auto* cell = go->AddComponent<RankCell>();
    // The row's pieces sit around its centre; the cell's rectangle is anchored at its top-left.
    GameObject* body = Node("Body", go, ui::kUILayer);
    auto* brt = body->AddComponent<ui::RectTransform>();
    brt->anchorMin = brt->anchorMax = {0.5f, 0.5f};
    // The body is 6 lower than the cell, 60 against 66, which leaves 3 free above and below. With
    // the list's ySpacing of 6, drawn rows stand 12 apart.
    brt->SetSizeDelta({kCellW, kCellH - 6});
    AddSprite(body, art::kRow, kCellW, kCellH - 6, 1);
    // The x positions of these columns (-380, -220, -20, 130, 290, 390) are repeated by the header
    // labels in BuildRankPanel; a column moved here must be moved there too.
    cell->RankText = Column(body, "RankText", -380, 30, kGold, true);
    cell->RankText->effect = engine::TextEffect::Outline;
    cell->RankText->effectColor = kOutline;
    cell->NameText = Column(body, "NameText", -220, 26, kInk);
    cell->TotalValueText = Column(body, "TotalValueText", -20, 26, kInk, true);
    cell->LevelCountText = Column(body, "LevelCountText", 130, 26, kInk);
    AddSprite(Node("GemIcon", body, ui::kUILayer, {240, 0}), art::kGem, 38, 38, 4);
    cell->NumOfGemText = Column(body, "NumOfGemText", 290, 26, kInk, true);
    AddSprite(Node("StarIcon", body, ui::kUILayer, {340, 0}), art::kStar, 38, 38, 4);
    cell->NumOfStarText = Column(body, "NumOfStarText", 390, 26, kInk, true);
    go->SetActive(true);
    return go;
}

// The select marker is a child of the same size laid over the tab, handed back through the last
// parameter so that the panel can switch it. The button gets its action later, in
// UIRankPanel::Start.
GameObject* Tab(GameObject* parent, const std::string& name, const std::string& caption, Vec2 at, GameObject** select) {
    GameObject* tab = Node(name, parent, ui::kUILayer, at);
    AddSprite(tab, art::kButtonBlue, 220, 64, 2);
    *select = Node(name + "Select", tab, ui::kUILayer);
    AddSprite(*select, "Textures/UI/Common/Button_Orange", 220, 64, 3);
    LabelAt(tab, "Label", caption, {0, 2}, 28, kCream, 6, true, true);
    MakeButton(tab, 220, 64, nullptr);
    return tab;
}

framework::DynamicScrollView* List(GameObject* parent, const std::string& name) {
    // The view stays inactive until the scroll rectangle has its content and the list its template
    // and spacing, so neither wakes with these unset.
    GameObject* view = Node(name, parent, ui::kUILayer, {0, -55}, false);
    auto* rt = view->AddComponent<ui::RectTransform>();
    rt->SetSizeDelta({kListW, kListH});
    rt->SetAnchoredPosition({0, -55});
    auto* panel = view->AddComponent<ui::Panel>();
    panel->depth = 4;
    panel->SetClipping({0, 0}, {kListW, kListH});
    // The collider covers the same rectangle as the clipping, so the area that takes drags is the
    // area where rows are visible.
    view->AddComponent<ui::Collider>()->SetBox({0, 0}, {kListW, kListH});
    GameObject* content = Node("Content", view, ui::kUILayer);
    auto* crt = content->AddComponent<ui::RectTransform>();
    auto* sr = view->AddComponent<ui::ScrollRect>();
    sr->content = engine::Ref<ui::RectTransform>::From(crt);
    auto* list = view->AddComponent<framework::DynamicScrollView>();
    list->cellTemplate = kCellTemplate;
    list->ySpacing = 6;
    list->additionalRender = 2;
    view->SetActive(true);
    return list;
}

}  // namespace

GameObject* BuildRankPanel(GameObject* menuRoot) {
    // The template is global while the panel may be built more than once, so it is registered only
    // the first time.
    if (!engine::Resources::HasTemplate(kCellTemplate)) engine::Resources::RegisterTemplate(kCellTemplate, BuildCell);
    // The root is returned still inactive; activating it is how the caller shows the leaderboard.
    GameObject* root = Node("RankPanel", nullptr, ui::kUILayer, {}, false);
    // A greater depth than the scene's UI camera draws this canvas over the menu.
    Node("Camera", root, ui::kUILayer)->AddComponent<engine::Camera>()->depth = kSceneUiCameraDepth + 5;
    root->AddComponent<ui::Canvas>();

    GameObject* dim = Node("Dimmer", root, ui::kUILayer);
    AddSprite(dim, "", 1280, 720, 0)->color = {0.05f, 0.03f, 0.10f, 0.62f};  // a plain veil
    auto* drt = dim->AddComponent<ui::RectTransform>();
    // Anchors from 0 to 1 with zero offsets stretch the veil over the whole canvas, so no edge is
    // left uncovered when the screen is not 1280 by 720.
    drt->anchorMin = {0, 0};
    drt->anchorMax = {1, 1};
    drt->offsetMin = drt->offsetMax = {0, 0};
    dim->AddComponent<ui::Collider>();  // fitted to the screen: touches stop here

    GameObject* board = Node("Board", root, ui::kUILayer, {0, -10});
    AddSprite(board, kDialogFrameSprite, 960, 640, 1);
    // 320 is half the board's height of 640, so the title is placed down from the top edge: a band
    // centre of 40 would give y 280.
    LabelAt(board, "Title", "排行榜", {0, 320 - kDialogTitleBandCentre}, 40, kCream, 6, true, true);
    GameObject* close = Node("BackBtn", board, ui::kUILayer, {440, 280});
    AddSprite(close, kDialogCloseSprite, 84, 84, 7);
    MakeButton(close, 84, 84, nullptr);

    GameObject* battleSelect = nullptr;
    GameObject* moneySelect = nullptr;
    GameObject* battleTab = Tab(board, "BattleBtn", "战斗榜", {-120, 200}, &battleSelect);
    GameObject* moneyTab = Tab(board, "MoneyBtn", "财富榜", {120, 200}, &moneySelect);

    GameObject* header = Node("Header", board, ui::kUILayer, {0, 142});
    LabelAt(header, "Rank", "排名", {-380, 0}, 22, kInk);
    LabelAt(header, "Name", "昵称", {-220, 0}, 22, kInk);
    LabelAt(header, "Value", "战力", {-20, 0}, 22, kInk);
    LabelAt(header, "Wins", "胜场", {130, 0}, 22, kInk);
    LabelAt(header, "Gems", "宝石", {290, 0}, 22, kInk);
    LabelAt(header, "Stars", "星星", {390, 0}, 22, kInk);

    GameObject* lists = Node("Lists", board, ui::kUILayer);
    lists->AddComponent<ui::RectTransform>()->SetSizeDelta({960, 640});
    framework::DynamicScrollView* battleList = List(lists, "DScrollView");
    framework::DynamicScrollView* moneyList = List(lists, "DMoneyScrllView");

    GameObject* mine = Node("MyRank", board, ui::kUILayer, {0, -262});
    AddSprite(mine, art::kPill, 360, 56, 2);
    ui::Label* myRank = LabelAt(mine, "MyRankText", "我的排行: ---", {0, 1}, 28, kCream, 6, true, true);

    GameObject* loading = Node("Loading", board, ui::kUILayer, {0, -20});
    AddSprite(loading, "Textures/UI/Common/Glow", 160, 160, 8)->color = {1, 1, 1, 0.7f};
    GameObject* spinner = Node("Spinner", loading, ui::kUILayer);
    AddSprite(spinner, art::kStar, 72, 72, 9);
    spinner->AddComponent<framework::LoaderRotation>()->rotateSpeed = -240;
    GameObject* noData = Node("NoData", board, ui::kUILayer, {0, -20});
    LabelAt(noData, "Label", "暂无数据", {0, 0}, 32, kInk, 8);

    // The references must be set before the root is first activated. Awake and Start skip unset
    // ones, which would leave a list without its fill callback or a button without its action.
    auto* panel = root->AddComponent<UIRankPanel>();
    panel->BackBtn = engine::Ref<ui::Button>::From(close->GetComponent<ui::Button>());
    panel->BattleBtn = engine::Ref<ui::Button>::From(battleTab->GetComponent<ui::Button>());
    panel->MoneyBtn = engine::Ref<ui::Button>::From(moneyTab->GetComponent<ui::Button>());
    panel->BattleBtnSelect = battleSelect->ref();
    panel->MoneyBtnSelect = moneySelect->ref();
    panel->MyRankText = engine::Ref<ui::Label>::From(myRank);
    panel->DScrollView = engine::Ref<framework::DynamicScrollView>::From(battleList);
    panel->DMoneyScrllView = engine::Ref<framework::DynamicScrollView>::From(moneyList);
    panel->Loading = loading->ref();
    panel->NoData = noData->ref();
    if (menuRoot) {
        // A canvas group already on the menu is reused. Without a menu root uiCamera stays unset,
        // and showing the leaderboard leaves other touches alone.
        auto* group = menuRoot->GetComponent<ui::CanvasGroup>();
        if (!group) group = menuRoot->AddComponent<ui::CanvasGroup>();
        panel->uiCamera = engine::Ref<ui::CanvasGroup>::From(group);
    }
    return root;
}

}  // namespace game
