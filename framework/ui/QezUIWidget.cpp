/*
 * Ties a UI element to its named parts and to the shared event bus and language table. Awake
 * copies compItemList into a dictionary before the init hooks run, so items added to the list
 * later are not found by GetComp. RegisterEvent notes each id in eventList, and OnDestroy walks
 * that list to take the handlers off the bus.
 */
#include "framework/ui/QezUIWidget.h"

#include "engine/ui/Canvas.h"
#include "framework/core/LanguageConfigTable.h"

namespace framework {

engine::GameObject* QezUIWidget::GetComp(const std::string& compName) const {
    auto it = compItemDict.find(compName);
    return it == compItemDict.end() ? nullptr : it->second.Obj.get();
}

std::string QezUIWidget::GetLan(std::int32_t lanId) { return LanguageConfigTable::Inst()->GetLan(lanId); }

void QezUIWidget::RegisterEvent(std::int32_t eventId) {
    for (auto id : eventList)
        if (id == eventId) return;
    eventList.push_back(eventId);
    QezEventManager::Inst()->RegisterEvent(eventId, QezEventCallback::Bind(this, &QezUIWidget::HandleEvent));
}

void QezUIWidget::SendEvent(std::int32_t eventId, QezEventParamPtr eventParam) {
    QezEventManager::Inst()->SendEvent(eventId, std::move(eventParam));
}

// Looked up on first use and then kept; an empty ref is looked up again on the next call.
engine::ui::RectTransform* QezUIWidget::rectTrans() {
    if (!_rectTrans)
        _rectTrans = engine::Ref<engine::ui::RectTransform>::From(GetComponent<engine::ui::RectTransform>());
    return _rectTrans.get();
}

void QezUIWidget::Awake() {
    for (const auto& item : compItemList) compItemDict.emplace(item.Name, item);
    OnInitCompos();
    OnAfterInitCompos();
}

void QezUIWidget::OnDestroy() {
    // The bus is not created for this: a bus that is gone holds no handler of ours.
    if (auto* bus = QezEventManager::GetInstance())
        for (auto id : eventList) bus->UnRegisterEvent(id, QezEventCallback::Bind(this, &QezUIWidget::HandleEvent));
    eventList.clear();
    // OnClose comes last, when this widget's handlers have already been taken off the bus.
    OnClose();
}

}  // namespace framework
