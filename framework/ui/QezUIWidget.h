#pragma once
// QezUIWidget: the base of every framework UI element. It holds named parts (compItemList) that
// subclasses bind by name in OnInitCompos, ties the element to the event bus, and calls its hooks
// in one fixed order:
//   creation:     the parts dictionary (first item of a name wins), OnInitCompos, OnAfterInitCompos
//   first start:  FirstStart (the base calls OnStart)
//   destruction:  handlers leave the event bus, OnClose
// Creation runs in Awake, which runs once the object is active: a template built in code makes its
// object inactive, adds the widget, fills compItemList, then activates it.
#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "framework/core/QezEventManager.h"

namespace engine::ui {
class RectTransform;
}

namespace framework {

class QezUIWidget : public engine::Component {
public:
    struct CompItem {
        std::string Name;
        engine::Ref<engine::GameObject> Obj;
    };
    std::vector<CompItem> compItemList;

    // The part named `compName` (nullptr when none).
    engine::GameObject* GetComp(const std::string& compName) const;
    template <class T>
    T* GetComp(const std::string& compName) const {
        engine::GameObject* go = GetComp(compName);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // A handle of that part's component T (empty when there is none).
    template <class T>
    engine::Ref<T> GetCompRef(const std::string& compName) const {
        return engine::Ref<T>::From(GetComp<T>(compName));
    }
    // The Chinese text of a language-table row, or "Undefine_<id>".
    static std::string GetLan(std::int32_t lanId);
    // Once per id: this widget's handler joins the event bus for it; OnEvent gets each event.
    void RegisterEvent(std::int32_t eventId);
    void SendEvent(std::int32_t eventId, QezEventParamPtr eventParam = nullptr);
    const std::vector<std::int32_t>& registeredEvents() const { return eventList; }
    engine::ui::RectTransform* rectTrans();

    void Awake() override;
    void Start() override { FirstStart(); }
    void OnDestroy() override;

protected:
    virtual void FirstStart() { OnStart(); }
    virtual void OnInitCompos() {}
    virtual void OnAfterInitCompos() {}
    virtual void OnStart() {}
    virtual void UpdateData() {}
    virtual void OnRefreshUI() {}
    virtual void OnClose() {}
    virtual void OnEvent(std::int32_t /*eventId*/, const QezEventParamPtr& /*eventParam*/) {}

private:
    void HandleEvent(std::int32_t eventId, const QezEventParamPtr& eventParam) { OnEvent(eventId, eventParam); }
    std::map<std::string, CompItem> compItemDict;
    std::vector<std::int32_t> eventList;
    engine::Ref<engine::ui::RectTransform> _rectTrans;
};

// A list entry with a data object.
class BaseItemWidget : public QezUIWidget {
public:
    std::any baseData;
    void SetData(const std::any& data) {
        baseData = data;
        OnSetData(data);
    }

protected:
    virtual void OnSetData(const std::any& /*data*/) {}
    virtual void RefreshUI() {}
};

}  // namespace framework
