#pragma once
// Interactive parts of the UI: buttons, grids, scroll views, input fields and sliders.
// Touches reach a control only through a ui::Collider on its object (see Events.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Tween.h"
#include "engine/ui/Core.h"
#include "engine/ui/Events.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

// A clickable object. Whether touches arrive is decided by the Collider on the same object
// alone (its enabled flag); the button has no switch of its own. While pressed the object is
// scaled by `pressedScale` (real time, so it works while the game is paused).
class Button : public Component, public PointerHandler {
public:
    std::vector<std::function<void()>> onClick;
    float pressedScale = 1.05f;
    float scaleDuration = 0.1f;
    bool scaleOnPress = true;
    // The pressed look: while pressed, the Image on the button's object shows this sprite (and
    // its own sprite again on release). Empty: the image stays as it is.
    SpriteId pressedSprite;

    void AddOnClick(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Runs the click callbacks now, as a click of the pointer does. A callback that destroys the
    // button ends the run.
    void Click();
    bool isPressed() const { return pressed_; }

    void OnPress(bool pressed, const PointerEvent& e) override;
    void OnClick(const PointerEvent& e) override;
    void OnDisable() override;

private:
    void ScaleTo(Vec3 s);
    void ShowPressed(bool pressed);
    bool pressed_ = false;
    SpriteId normalSprite_;
    Vec3 normalScale_ = Vec3::one();
    Tween tween_;
};

// Places its children in cells: in rows (Horizontal) or columns (Vertical), `maxPerLine` per
// line (0: one line), cell i of a horizontal grid at (column * cellWidth, -row * cellHeight).
// `pivot` places the whole block (TopLeft: the first cell at the origin; Center: the block
// centred on the origin). Inactive children are skipped when `hideInactive`, children being
// destroyed always.
class Grid : public Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    enum class Sorting { None, Alphabetic };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200, cellHeight = 200;
    int maxPerLine = 0;
    Pivot pivot = Pivot::TopLeft;
    bool hideInactive = true;
    Sorting sorting = Sorting::None;
    // Reposition in the next LateUpdate.
    bool repositionNow = false;

    // Moves the children to their cells now.
    void Reposition();
    // The children that take cells, in cell order.
    std::vector<GameObject*> GetChildList() const;

    void Start() override { Reposition(); }
    void LateUpdate() override;
};

// Drags `content` (a child of the scroll view's object) inside the clip region of the Panel on
// the same object. After a release, content that lies outside the region springs back (real
// time): content smaller than the region aligns to its top (vertical) or left (horizontal).
class ScrollView : public Component, public PointerHandler {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    Movement movement = Movement::Vertical;
    Ref<GameObject> content;    // default: the first child
    float springStrength = 13;  // per second
    // Pulled beyond the edge, the content follows the pointer by this fraction.
    float outOfBoundsDrag = 0.5f;
    // Momentum: released while moving, the content goes on at the pointer's speed and slows by
    // e^(-momentumDeceleration x t) (so it drifts speed / deceleration further); a fling that
    // crosses an edge stops there and springs back. Flings slower than minFlingSpeed (local
    // units a second) do not start. momentumDeceleration 0 switches momentum off.
    float momentumDeceleration = 4;
    float minFlingSpeed = 60;

    // The content's bounds in the scroll view's local units.
    engine::Rect ContentBounds() const;
    // The offset that brings the content back inside the region (zero when it is inside).
    Vec2 ConstrainOffset() const;
    // Springs back now, or jumps when `instant`.
    void RestrictWithinBounds(bool instant = false);
    // Puts the content where it started and stops any spring.
    void ResetPosition();
    bool isDragging() const { return dragging_; }
    bool isSpringing() const { return springing_; }
    bool isFlinging() const { return flinging_; }
    // The content's speed (local units a second): the pointer's while dragging, the fling's after.
    Vec2 velocity() const { return velocity_; }

    void Awake() override;
    void Update() override;
    bool OnDragStart(const PointerEvent& e) override;
    bool OnDrag(const PointerEvent& e) override;
    void OnDragEnd(const PointerEvent& e) override;

private:
    GameObject* contentObject() const;
    void Fling(GameObject* content, float dt);
    bool dragging_ = false, springing_ = false, flinging_ = false;
    Vec2 velocity_{};
    Vec2 dragThisFrame_{};
    std::int64_t releaseFrame_ = -1;
    Vec3 springTarget_{};
    Vec3 startPosition_{};
    bool haveStart_ = false;
};

// A text entry: a click selects it; text arrives through Insert (from the platform's text
// input), Backspace and Submit. `label` shows the value, or `defaultText` while empty and not
// selected. `characterLimit` counts code points (0: no limit).
class InputField : public Component, public PointerHandler {
public:
    Ref<Label> label;
    std::string defaultText;
    int characterLimit = 0;
    std::vector<std::function<void(const std::string&)>> onChange;
    std::vector<std::function<void(const std::string&)>> onSubmit;

    const std::string& value() const { return value_; }
    // Sets the value (cut to the limit); onChange runs when it changed.
    void SetValue(const std::string& v);
    void Insert(const std::string& utf8);
    void Backspace();
    void Submit();
    bool isSelected() const;
    void Select(bool on);
    // The selected field of the world, or nullptr.
    static InputField* selection();

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnClick(const PointerEvent& e) override;

private:
    void Refresh();
    std::string value_;
};

// A value from 0 to 1 shown by a foreground widget: an Image with a fill direction gets the
// value as its fill amount, any other widget a width of its full width times the value. With a
// Collider on the slider's object, presses and drags set the value from the pointer.
class Slider : public Component, public PointerHandler {
public:
    Ref<Widget> foreground;
    Ref<GameObject> thumb;  // moved along the foreground's width when set
    int numberOfSteps = 0;  // 0 or 1: continuous
    std::vector<std::function<void(float)>> onChange;

    float value() const { return value_; }
    void SetValue(float v);

    void Awake() override;
    void OnPress(bool pressed, const PointerEvent& e) override;
    bool OnDragStart(const PointerEvent& e) override;
    bool OnDrag(const PointerEvent& e) override;

private:
    void Apply();
    void SetFromPointer(Vec2 screen);
    float value_ = 1;
    float fullWidth_ = -1;
};

}  // namespace engine::ui
