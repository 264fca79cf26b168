#pragma once
// Panel 0 of the menu: the horizontally scrolling level map with one button per level slot,
// the free-reward button, the sound and music switches, the settings, rank-board, chat-group and
// other-product buttons, and the badge that tells that a quest can be claimed.
//
// The map is the clipping panel "LevelSelect" with a horizontal ui::ScrollView; the scroll view
// drags its content "Map" (holding "BG" and "LevelButtons"), which also carries the ui::SpringPosition
// that glides the map to the next level to play. The scroll bounds apply to the content's local x:
// beyond either bound the map snaps back to the bound in the same frame and the glide stops.
//
// Every direct child of "LevelButtons" is a level slot named by its level number ("1", "2", ...);
// each "OnOpen" makes the slot's button afresh from "Prefabs/UI/LevelButton".
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/Master.h"

namespace engine::ui {
class Texture;
class Panel;
class SpringPosition;
}  // namespace engine::ui

namespace game {

class HomePanelController : public engine::Component {
public:
    static constexpr float kMapWidth = 3661;

    engine::Ref<engine::GameObject> freeReward;              // "FreeReward"
    engine::Ref<engine::GameObject> freeRewardTitle;         // "FreeRewardTitle", moved by its MoveObject
    engine::Vec3 freeRewardTitleRest;                        // the title's own place
    engine::Ref<engine::GameObject> levelButtons;            // "LevelButtons"
    engine::Ref<engine::GameObject> levelSelectPanel;        // "LevelSelect"
    engine::Ref<engine::ui::Texture> soundTexture;           // "Sound", child "X" marks off
    engine::Ref<engine::ui::Texture> musicTexture;           // "Music", child "X" marks off
    engine::Ref<engine::GameObject> alertQuestCompleteIcon;  // "AlertQuestCompleteIcon"
    engine::Ref<engine::GameObject> Bg;                      // "BG" of "LevelSelect"
    engine::Ref<engine::ui::Panel> levelSelectUIPanel;       // the map's clipping panel
    engine::Ref<engine::GameObject> rankPanel;               // scene data; hidden until asked for
    engine::Ref<engine::GameObject> tutorialStep1;           // scene data
    float minX = 0;
    float maxX = 0;
    bool debug = false;

    void OnOpen();
    void SetSettings();
    void SetLevelButton();
    void CheckAlertQuestComplete();
    void CheckFreeReward();
    void FreeRewardButton_OnClick();
    void ToggleAudioSettingButton_OnClick(engine::GameObject* go);
    void SettingBtn_OnClick();
    void RankBtn_OnClick();
    void QQGroupBtn_OnClick();
    void Drundle_OnClick();
    void DynamicAdjust() {}

    // The map's fit to a screen (in UI root units): its scale (as tall as the screen, never below
    // the design's 720) and the width of its view (the screen's, at least the design's 1280).
    struct MapFit {
        float scale;
        float viewWidth;
    };
    static MapFit FitFor(engine::Rect screen);
    // Fits the map to the screen now, when it was fitted to another: its scale and view, the
    // slots' places (the map's left end at the view's left edge) and, once the map is set up,
    // the background's place and the left scroll bound.
    void FitMap(engine::Rect screen);

    // The object the map's scroll view moves and the spring glides.
    engine::GameObject* mapContent() const;
    engine::ui::SpringPosition* spring() const;

    void Awake() override;
    void Start() override;
    // A screen resized since the map was fitted re-fits it; then the scroll clamp, after the
    // scroll view has moved the map this frame.
    void LateUpdate() override;

private:
    void SetUpMap();
    void PlaceMapEnds(float viewWidth);
    float ViewWidth() const;
    bool isMapSetUp = false;
};

}  // namespace game
