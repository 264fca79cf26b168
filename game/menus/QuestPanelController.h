#pragma once
// Panel 3 of the menu: one row per quest of the catalogue with its icon, name, progress bar,
// progress and target and the reward of its current step. A row whose quest reached its target
// is highlighted and takes touches: a touch pays the reward once, moves the quest to its next
// step (keeping its progress), opens the reward dialog and rebuilds the list.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Events.h"
#include "game/shell/Master.h"
#include "game/shell/QuestDataController.h"

namespace engine::ui {
class Grid;
class Texture;
class Label;
class Slider;
}  // namespace engine::ui

namespace game {

class QuestPanelController : public engine::Component {
public:
    engine::Ref<engine::ui::Grid> questGrid;  // on "ListQuests"
    Prefab pf_questItem;                      // "Prefabs/UI/QuestItem"

    void OnOpen() { SetListQuest(); }
    void SetListQuest();
    void ClearQuestObject();

    void Awake() override;
};

// One row of the quest list (made from "Prefabs/UI/QuestItem").
class QuestItemController : public engine::Component {
public:
    static constexpr engine::Color kCompleteColor{60 / 255.0f, 115 / 255.0f, 158 / 255.0f, 1};
    static constexpr engine::Color kIncompleteColor{60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1};

    QuestDataController::QuestData questData;
    engine::Ref<engine::ui::Texture> bgTexture;         // "BG", carries the collider
    engine::Ref<engine::ui::Texture> iconTexture;       // "Icon"
    engine::Ref<engine::ui::Label> questNameLabel;      // "QuestName"
    engine::Ref<engine::ui::Slider> progressSlider;     // "ProgressBar"
    engine::Ref<engine::ui::Label> progressValueLabel;  // "ProgressValue"
    engine::Ref<engine::ui::Label> starValueLabel;      // "StarValueLabel"
    engine::Ref<engine::ui::Label> gemValueLabel;       // "GemValueLabel"
    bool isComplete = false;

    void SetAttribute(const QuestDataController::QuestData& questDataGet);
    void SetButton();
    // Claims the reward of a complete quest; nothing otherwise.
    void OnTouchIn();

    void Awake() override;
};

// Sends "OnTouchIn" to the nearest object at or above its own that answers it, when the
// pointer goes down on this object's collider.
class TouchInForwarder : public engine::Component, public engine::ui::PointerHandler {
public:
    void OnPress(bool pressed, const engine::ui::PointerEvent&) override;
};

}  // namespace game
