/*
 * Takes a panel from its first start through reopening to a faded close, and adds a few small
 * independent widgets. SetData only stores; FirstStart runs OnStart and then passes the stored
 * data to OpenUI, which also serves later reopenings. Closing goes through the manager, which
 * holds the queue item and destroys the panel object.
 */
#include "framework/ui/QezUIPanel.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Tween.h"
#include "framework/ui/QezUIManager.h"

namespace framework {

// Two empty pointers count as the same, one empty and one set as different, so reopening with null
// after real data is a change.
bool SamePanelData(const QezPanelDataPtr& stored, const QezPanelDataPtr& other) {
    if (!stored || !other) return !stored && !other;
    return stored->Equals(*other);
}

void QezUIPanel::SetData(QezPanelDataPtr d) {
    engine::Log::Info("==== 2 UIPanel " + gameObject()->name() + " SetData");
    data = std::move(d);
}

void QezUIPanel::FirstStart() {
    OnStart();
    OpenUI(data);
}

void QezUIPanel::CollectStaticTexts() {
    for (auto* label : gameObject()->GetComponentsInChildren<engine::ui::Label>(true)) {
        const std::string& name = label->gameObject()->name();
        if (name.rfind("_ST", 0) != 0 || staticTextDict.count(label)) continue;
        // The id is what follows the last underscore: "_ST_Title_12" gives 12.
        const std::string tail = name.substr(name.rfind('_') + 1);
        size_t used = 0;
        int id = 0;
        try {
            id = std::stoi(tail, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // "_ST_12a" fails because stoi reads only 2 of 3 characters. The empty tail of "_ST_"
        // needs its own test, as used and the size are then both 0.
        if (tail.empty() || used != tail.size())
            throw std::invalid_argument("marked text \"" + name + "\" does not end in a text id");
        staticTextDict.emplace(label, id);
    }
}

void QezUIPanel::OpenUI(QezPanelDataPtr d) {
    CollectStaticTexts();
    for (auto& [label, id] : staticTextDict) label->text = GetLan(id);
    engine::Log::Info("==== 3 UIPanel " + gameObject()->name() + " OpenUI");
    if (contentRoot && !NativeInterface::IsNotchScreen()) contentRoot->offsetMax = {0, -64};
    data = std::move(d);
    OnOpen();
}

engine::ui::Canvas* QezUIPanel::canvas() const { return GetComponent<engine::ui::Canvas>(); }

void QezUIPanel::CloseSelf() {
    if (!transGroup) {
        if (auto* m = QezUIManager::Inst()) m->CloseUI(this);
        return;
    }
    engine::Tween::Fade(transGroup.get(), 0, transDuration);
    // Stops the panel from taking clicks while it fades.
    transGroup->blocksRaycasts = false;
    auto self = engine::Ref<QezUIPanel>::From(this);
    // The panel and the wait are parameters, not captures: the coroutine keeps its own copies of
    // them, while captures would die with the temporary lambda at the end of this statement. The
    // Ref is tested after the wait because the panel may have been destroyed meanwhile.
    StartCoroutine([](engine::Ref<QezUIPanel> panel, float wait) -> engine::Routine {
        co_await engine::WaitForSeconds{wait};
        if (panel)
            if (auto* m = QezUIManager::Inst()) m->CloseUI(panel.get());
    }(self, transDuration));
}

void QezUIPanel::UIFadeIn() {
    if (!transGroup) return;
    transGroup->alpha = 0;
    engine::Tween::Fade(transGroup.get(), 1, transDuration);
}

void QezUIPanel::UIFadeOut() {
    if (transGroup) engine::Tween::Fade(transGroup.get(), 0, transDuration);
}

void QezUIPanel::EnableCanvas() {
    if (auto* c = canvas()) c->SetEnabled(true);
}
void QezUIPanel::DisableCanvas() {
    if (auto* c = canvas()) c->SetEnabled(false);
}

// ---- small widgets ----

void CommonButton::Start() {
    if (clickerTrans) {
        savedMin_ = clickerTrans->offsetMin;
        savedMax_ = clickerTrans->offsetMax;
    }
    if (btn) {
        auto self = engine::Ref<CommonButton>::From(this);
        btn->AddOnClick([self] {
            if (!self) return;
            // Runs over a copy, since a handler may change onClick or destroy this button.
            auto handlers = self->onClick;
            for (auto& fn : handlers)
                if (fn) fn();
        });
    }
}

void CommonButton::OnPress(bool pressed, const engine::ui::PointerEvent&) {
    if (pressed) OnPointerDown();
    else OnPointerUp();
}

void CommonButton::OnPointerDown() {
    if (!clickerTrans) return;
    // Zero offsets make the rectangle match its anchors while pressed; OnPointerUp restores what
    // Start saved.
    clickerTrans->offsetMin = {0, 0};
    clickerTrans->offsetMax = {0, 0};
}

void CommonButton::OnPointerUp() {
    if (!clickerTrans) return;
    clickerTrans->offsetMin = savedMin_;
    clickerTrans->offsetMax = savedMax_;
}

void LoaderRotation::Update() {
    transform()->SetLocalRotation(transform()->localRotation() + rotateSpeed * engine::Time::deltaTime());
}

void QezHFillBar::SetValue(float fNormalValue) {
    if (!mBackground || !mFill) return;
    mBackground->Layout();  // the width as it stands now, also before the first draw
    const int full = static_cast<int>(mBackground->rect().width);
    // Cut to a whole number: a width of 200 at 0.456 gives 91, and at 0.004 gives 0, which
    // switches the image off.
    const int width = static_cast<int>(static_cast<float>(full) * fNormalValue);
    mFill->SetSizeDelta({static_cast<float>(width), mFill->sizeDelta().y});
    // An image of width 0 would draw at its own pixel size: an empty fill draws nothing.
    if (auto* image = mFill->GetComponent<engine::ui::Widget>()) image->SetEnabled(width > 0);
}

void DisableCameraOnMobile::Start() { gameObject()->SetActive(false); }

}  // namespace framework
