/*
 * Plays the ending as a chain of timed fades. Awake finds and hides the panels, Start fades the
 * black panel in, and its completion calls ShowSequence, which clears the old picture and brings
 * in the one at currentSequenceIndex. A click on the button raises the index and runs ShowSequence
 * again, until the index passes the last panel and the title scene loads. The delayed callbacks
 * hold a handle to the controller and do nothing once it is gone.
 */
#include "game/battle/EndingController.h"

#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/ButtonBinding.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"

namespace game {

engine::GameObject* EndingController::StartEnding() {
    return Master::GetGameObjectInPrefabs("UI/Ending").Instantiate();
}

void EndingController::Awake() { AssignObjects(); }

void EndingController::AssignObjects() {
    engine::GameObject* root = gameObject();
    blackPanel = Master::ChildRef<engine::ui::Panel>(root, "BlackPanel");
    blockTouch = Master::ChildRef(root, "BlockTouch");
    nextButton = Master::ChildRef(root, "NextSequenceButton");
    listSequences.clear();
    if (engine::GameObject* seq = Master::GetChildByName(root, "Sequences"))
        for (engine::Transform* t : seq->transform()->children()) {
            listSequences.push_back(
                engine::Ref<engine::ui::Panel>::From(t->gameObject()->GetComponent<engine::ui::Panel>()));
            t->gameObject()->SetActive(false);
        }
    if (auto* black = blackPanel.get()) black->alpha = 0;
    battle::Show(blockTouch, false);
    battle::Show(nextButton, true);
    battle::BindClick(root, "NextSequenceButton", this, &EndingController::NextButton_OnClick);
}

void EndingController::Start() {
    StartEndingFirst();
    if (Master::IsLive(Master::Audio)) Master::Audio->PlayBackgroundMusic("bg_ending", 0.7f, true);
}

void EndingController::StartEndingFirst() {
    engine::World::Require().SetTimeScale(1);
    currentSequenceIndex = 0;
    isCanClickNext = false;
    engine::ui::Panel* black = blackPanel.get();
    // Without a black panel there is no fade to wait for, so the first picture starts directly.
    if (!black) {
        ShowSequence();
        return;
    }
    black->gameObject()->SetActive(true);
    black->alpha = 0;
    engine::Tween::Fade(black, 1, 5).OnComplete([self = engine::Ref<EndingController>::From(this)] {
        if (EndingController* me = self.get()) me->ShowSequence();
    });
}

// Fades out every panel, not just the current one, so it needs no record of which was showing.
// Clicks stay blocked until the new panel is fully visible, about 2.6 s later (0.6 wait + 2 fade).
void EndingController::ShowSequence() {
    isCanClickNext = false;
    for (auto& ref : listSequences)
        if (engine::ui::Panel* p = ref.get())
            engine::Tween::Fade(p, 0, 0.5f).OnComplete([ref] {
                if (engine::ui::Panel* q = ref.get()) q->gameObject()->SetActive(false);
            });
    // The wait must outlast the 0.5 s fade-out: its completion deactivates every panel, including
    // the one about to be shown.
    Master::WaitAndDo(
        0.6f,
        [self = engine::Ref<EndingController>::From(this)] {
            EndingController* me = self.get();
            if (!me) return;
            // With three panels the indices 0 to 2 show pictures and the third click makes the
            // index 3, which loads the title. An empty list goes there on the first pass.
            if (me->currentSequenceIndex >= static_cast<int>(me->listSequences.size())) {
                engine::SceneManager::LoadScene("FirstMenu");
                return;
            }
            engine::ui::Panel* p = me->listSequences[static_cast<size_t>(me->currentSequenceIndex)].get();
            if (!p) return;
            engine::Log::Info(p->gameObject()->name());
            p->gameObject()->SetActive(true);
            p->alpha = 0;
            engine::Tween::Fade(p, 1, 2).OnComplete([self] {
                if (EndingController* m = self.get()) m->isCanClickNext = true;
            });
        },
        this);
}

void EndingController::NextButton_OnClick() {
    // Ignoring early clicks keeps a fast double click from skipping a picture.
    if (!isCanClickNext) return;
    currentSequenceIndex += 1;
    ShowSequence();
}

}  // namespace game
