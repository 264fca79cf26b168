#pragma once
// The ending: picture panels shown one after another behind a black fade, each advanced by the
// "next" button once it has faded in; after the last one the title scene "FirstMenu" loads.
// Started by EndingController::StartEnding(), which instantiates "Prefabs/UI/Ending".
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine::ui {
class Panel;
}

namespace game {

class EndingController : public engine::Component {
public:
    engine::Ref<engine::ui::Panel> blackPanel;                  // "BlackPanel"
    engine::Ref<engine::GameObject> blockTouch;                 // "BlockTouch"
    engine::Ref<engine::GameObject> nextButton;                 // "NextSequenceButton"
    std::vector<engine::Ref<engine::ui::Panel>> listSequences;  // the children of "Sequences"
    int currentSequenceIndex = -1;
    bool isCanClickNext = false;

    // Instantiates the ending template (under the scene's root); returns it.
    static engine::GameObject* StartEnding();
    void NextButton_OnClick();

    void Awake() override;
    void Start() override;

private:
    void AssignObjects();
    void StartEndingFirst();
    void ShowSequence();
};

}  // namespace game
