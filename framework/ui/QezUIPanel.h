#pragma once
// QezUIPanel: a widget that QezUIManager opens and closes. It keeps its open data, translates its
// marked texts (labels whose object name starts with "_ST" and ends in "_<text id>") through the
// language table each time it opens, moves its content root 64 units below the screen top, and
// closes itself with a fade of its canvas group. The manager hands it data with SetData before it
// first starts; its first start runs OnStart and then OpenUI with that data.
#include <map>
#include <memory>
#include <string>

#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Events.h"
#include "framework/ui/QezUIWidget.h"

namespace framework {

enum class UILayer { Panel = 0, Constant = 1, Popup = 2, Highest = 3 };

// Data a panel is opened with. Two data values are the same when both are empty, or when neither
// is and the stored one's Equals says so (by default: the same object).
class QezPanelData {
public:
    virtual ~QezPanelData() = default;
    virtual bool Equals(const QezPanelData& other) const { return this == &other; }
};
using QezPanelDataPtr = std::shared_ptr<const QezPanelData>;
bool SamePanelData(const QezPanelDataPtr& stored, const QezPanelDataPtr& other);

template <class T>
class UIPanelData : public QezPanelData {
public:
    virtual bool IsSameData(const T& other) const = 0;
    bool Equals(const QezPanelData& other) const override {
        auto* t = dynamic_cast<const T*>(&other);
        return t && IsSameData(*t);
    }
};

// The platform's answer about a screen notch: this game has none.
struct NativeInterface {
    static bool IsNotchScreen() { return false; }
};

class QezUIPanel : public QezUIWidget {
public:
    engine::Ref<engine::ui::CanvasGroup> transGroup;
    engine::Ref<engine::ui::RectTransform> contentRoot;
    float transDuration = 0.3f;
    int uiKey = 0;
    UILayer PanelLayer = UILayer::Panel;
    int Signature = 0;

    void SetData(QezPanelDataPtr data);
    // Translates the marked texts (a name that does not end in an integer throws), adapts to the
    // screen top, stores the data, then OnOpen.
    void OpenUI(QezPanelDataPtr data = nullptr);
    const QezPanelDataPtr& GetData() const { return data; }
    // Closes through the manager: at once without a canvas group, else after a fade of
    // transDuration game seconds during which the panel takes no touches.
    void CloseSelf();
    void UIFadeIn();
    void UIFadeOut();
    void EnableCanvas();
    void DisableCanvas();
    void ActiveUI() {}
    engine::ui::Canvas* canvas() const;
    const std::map<engine::ui::Label*, int>& staticTexts() const { return staticTextDict; }

protected:
    void FirstStart() override;
    virtual void OnOpen() {}

private:
    void CollectStaticTexts();
    QezPanelDataPtr data;
    std::map<engine::ui::Label*, int> staticTextDict;
};

// A button with a pressed look: while pressed its clicker fills its parent (both offsets 0).
class CommonButton : public engine::Component, public engine::ui::PointerHandler {
public:
    engine::Ref<engine::ui::Button> btn;
    engine::Ref<engine::ui::RectTransform> clickerTrans;
    engine::Ref<engine::ui::Label> mLabel;
    std::vector<std::function<void()>> onClick;

    void Start() override;
    void OnPress(bool pressed, const engine::ui::PointerEvent& e) override;
    virtual void OnPointerDown();
    virtual void OnPointerUp();

private:
    engine::Vec2 savedMin_{}, savedMax_{};
};

// Spins its object about z by rotateSpeed degrees per game second.
class LoaderRotation : public engine::Component {
public:
    float rotateSpeed = 360;
    void Update() override;
};

// A horizontal bar: the fill is the background's width (truncated) times the value, truncated;
// a fill of width 0 is not drawn.
class QezHFillBar : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> mBackground;
    engine::Ref<engine::ui::RectTransform> mFill;
    void SetValue(float fNormalValue);
};

// Hides its object when it first starts, on every platform.
class DisableCameraOnMobile : public engine::Component {
public:
    void Start() override;
};

}  // namespace framework
