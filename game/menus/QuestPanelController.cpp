/*
 * Fills the quest list from the quest data and pays out finished quests. Opening the panel reloads
 * the data and makes one row per quest; each row copies its quest and shows it. A press on a row's
 * background travels up through TouchInForwarder to QuestItemController::OnTouchIn, which pays,
 * advances the quest and has the panel build its rows anew. Methods are registered by name because
 * the callers reach them through CallMethod, not through the type.
 */
#include "game/menus/QuestPanelController.h"

#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/StatsController.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

using menus::SetText;
}  // namespace

// ---- panel ----

void QuestPanelController::Awake() {
    questGrid = Master::ChildRef<ui::Grid>(gameObject(), "ListQuests");
    pf_questItem = Master::GetGameObjectInPrefabs("UI/QuestItem");
    RegisterMethod("OnOpen", [this] { OnOpen(); });
}

// Reloads before building, so the rows show the step a claim has just moved to. If a row cannot be
// made the loop stops, and the rows made so far are still laid out.
void QuestPanelController::SetListQuest() {
    QuestDataController* quests = Master::QuestData.get();
    if (!quests) return;
    quests->LoadQuestData();
    ClearQuestObject();
    if (!questGrid) return;
    for (const auto& q : quests->questDataCollection.ListQuestData) {
        GameObject* row = pf_questItem.AddChild(questGrid->gameObject());
        if (!row) break;
        if (auto* item = row->GetComponent<QuestItemController>()) item->SetAttribute(q);
    }
    questGrid->Reposition();
}

void QuestPanelController::ClearQuestObject() {
    if (!questGrid) return;
    engine::Transform* grid = questGrid->gameObject()->transform();
    while (grid->childCount() > 0) {
        GameObject* child = grid->GetChild(0)->gameObject();
        // Detaching lowers childCount at once, which is what ends this loop. It also keeps the old
        // rows out of the grid when the new ones are positioned, whenever Destroy takes effect.
        child->transform()->SetParent(nullptr);
        engine::Object::Destroy(child);
    }
}

// ---- row ----

void QuestItemController::Awake() {
    GameObject* go = gameObject();
    bgTexture = Master::ChildRef<ui::Texture>(go, "BG");
    iconTexture = Master::ChildRef<ui::Texture>(go, "Icon");
    questNameLabel = Master::ChildRef<ui::Label>(go, "QuestName");
    progressSlider = Master::ChildRef<ui::Slider>(go, "ProgressBar");
    progressValueLabel = Master::ChildRef<ui::Label>(go, "ProgressValue");
    starValueLabel = Master::ChildRef<ui::Label>(go, "StarValueLabel");
    gemValueLabel = Master::ChildRef<ui::Label>(go, "GemValueLabel");
    RegisterMethod("OnTouchIn", [this] { OnTouchIn(); });
}

// The row keeps its own copy of the quest, because the collection it came from is reloaded during
// a claim. With progress 30 and target 40 the slider gets 0.75 and the row stays closed; at 40 it
// opens. A target of 0 or less gives a full bar instead of a division by zero. SetButton comes
// last since it reads isComplete.
void QuestItemController::SetAttribute(const QuestDataController::QuestData& q) {
    questData = q;
    int target = q.RequireValue.Value;
    isComplete = q.CurrentProgressValue >= target;
    if (iconTexture) iconTexture->SetMainTexture("Textures/Quests/quest_icon_" + q.QuestID);
    SetText(questNameLabel, q.QuestName);
    if (progressSlider)
        progressSlider->SetValue(target > 0 ? static_cast<float>(q.CurrentProgressValue) / static_cast<float>(target)
                                            : 1.0f);
    SetText(progressValueLabel, std::to_string(q.CurrentProgressValue) + "/" + std::to_string(target));
    SetText(starValueLabel, std::to_string(q.Reward.Star));
    SetText(gemValueLabel, std::to_string(q.Reward.Gem));
    SetButton();
}

void QuestItemController::SetButton() {
    if (!bgTexture) return;
    bgTexture->color = isComplete ? kCompleteColor : kIncompleteColor;
    if (auto* c = bgTexture->gameObject()->GetComponent<ui::Collider>()) c->SetEnabled(isComplete);
}

void QuestItemController::OnTouchIn() {
    if (!isComplete) return;
    // One claim per row: the row is rebuilt below, and a second touch in the same frame must not
    // pay again.
    isComplete = false;
    StatsController* stats = Master::Stats.get();
    QuestDataController* quests = Master::QuestData.get();
    if (!stats || !quests) return;
    stats->SetGem(stats->Gem() + questData.Reward.Gem);
    stats->SetStar(stats->Star() + questData.Reward.Star);
    // The reward is paid before the step advances. The dialog below still shows the paid amounts,
    // since questData is this row's copy and the reload does not alter it.
    QuestDataController::IncreaseStep(questData.QuestID);
    quests->LoadQuestData();
    menus::ShowDialogIfBuilt(Master::UI.get(), UIController::Dialog::ListDialogs::GotRewardDialog, 0.5f,
                             {std::to_string(questData.Reward.Gem), std::to_string(questData.Reward.Star)});
    UIControllerMenu* menu = Master::UIMenu.get();
    // Index 3 is the quest panel. SetListQuest destroys this row along with the others, so it must
    // stay the last thing done here.
    if (menu && menu->panels.size() > 3 && menu->panels[3])
        if (auto* panel = menu->panels[3]->GetComponent<QuestPanelController>()) panel->SetListQuest();
}

// ---- touch ----

void TouchInForwarder::OnPress(bool pressed, const ui::PointerEvent&) {
    if (!pressed) return;
    for (engine::Transform* t = gameObject()->transform(); t; t = t->parent()) {
        bool answered = false;
        // The call stands left of the ||, so each component on this object that has the method is
        // called even after another has answered. Climbing stops at the first object with an
        // answer.
        for (auto* c : t->gameObject()->GetComponents<engine::Component>())
            if (c->HasMethod("OnTouchIn")) answered = c->CallMethod("OnTouchIn") || answered;
        if (answered) return;
    }
}

}  // namespace game
