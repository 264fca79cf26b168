/*
 * Turns pointer events into the behaviour of five controls and keeps their visuals in step with
 * their state. The event handlers mostly record state or pass a value on, and the per-frame
 * methods finish the work: a scroll view's drag handlers leave flags and a speed that Update turns
 * into a fling or a spring, while a grid waits for LateUpdate when a flag is set. Text fields and
 * sliders send changes through their own SetValue, which updates the visuals before it runs the
 * listeners. The text fields share one selection handle, so at most one of them is selected at a
 * time.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/Spring.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

// ---- button ----

void Button::Click() {
    // The handle tells whether this object still exists after a callback, and the copied list
    // keeps the loop valid when a callback adds or removes entries in onClick; such changes take
    // effect from the next click.
    auto self = Ref<Component>::From(this);
    auto callbacks = onClick;
    for (auto& fn : callbacks) {
        if (!self || destroyPending()) return;
        if (fn) fn();
    }
}

void Button::ScaleTo(Vec3 s) {
    // The running tween has to stop first, or it would go on writing the scale against the new
    // one.
    tween_.Kill();
    if (scaleDuration <= 0) {
        transform()->SetLocalScale(s);
        return;
    }
    tween_ = Tween::Scale(gameObject(), s, scaleDuration).SetClock(Clock::Real);
}

void Button::ShowPressed(bool pressed) {
    if (pressedSprite.empty()) return;
    auto* image = gameObject()->GetComponent<Image>();
    if (!image) return;
    if (pressed) {
        // The image's own sprite is noted only while it differs from the pressed one; otherwise a
        // second call with true would store the pressed sprite as the normal one.
        if (image->imageId() != pressedSprite) normalSprite_ = image->imageId();
        // On release the sprite is put back only if the image still shows the pressed one, so a
        // sprite set by other code during the press stays.
        image->SetImage(pressedSprite);
    } else if (image->imageId() == pressedSprite && !normalSprite_.empty()) {
        image->SetImage(normalSprite_);
    }
}

void Button::OnPress(bool pressed, const PointerEvent&) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    ShowPressed(pressed);
    if (!scaleOnPress) return;
    if (pressed) {
        // The resting scale is read only when no tween is running. A press during the release
        // animation would otherwise take a halfway scale for the resting one: caught at 1.03, the
        // button would grow to about 1.08 and then settle at 1.03 instead of 1.
        if (!tween_.IsActive()) normalScale_ = transform()->localScale();
        ScaleTo(normalScale_ * pressedScale);
    } else {
        ScaleTo(normalScale_);
    }
}

void Button::OnClick(const PointerEvent&) { Click(); }

void Button::OnDisable() {
    // A button disabled while held is put back at once, without a tween, so that it has its normal
    // look when it is enabled again.
    if (pressed_) ShowPressed(false);
    if (pressed_ && scaleOnPress) {
        tween_.Kill();
        transform()->SetLocalScale(normalScale_);
    }
    pressed_ = false;
}

// ---- grid ----

std::vector<GameObject*> Grid::GetChildList() const {
    std::vector<GameObject*> out;
    for (Transform* t : transform()->children()) {
        GameObject* c = t->gameObject();
        if (c->destroyPending()) continue;
        if (hideInactive && !c->activeSelf()) continue;
        out.push_back(c);
    }
    // The stable sort leaves children with equal names in sibling order.
    if (sorting == Sorting::Alphabetic)
        std::stable_sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->name() < b->name(); });
    return out;
}

void Grid::Reposition() {
    repositionNow = false;
    auto list = GetChildList();
    if (list.empty()) return;
    int n = static_cast<int>(list.size());
    int perLine = maxPerLine > 0 ? maxPerLine : n;
    // Rounds up, so a partly filled last line counts: 7 children at 3 per line give (7 + 2) / 3 =
    // 3 lines.
    int lines = (n + perLine - 1) / perLine;
    int cols = arrangement == Arrangement::Horizontal ? std::min(perLine, n) : lines;
    int rows = arrangement == Arrangement::Horizontal ? lines : std::min(perLine, n);
    // Pivot of the block: 0 left/bottom, 0.5 centre, 1 right/top.
    Vec2 po = PivotOffset(pivot, {1, 1});
    // PivotOffset of a unit square gives the pivot's fractions negated, so Center yields 0.5 and
    // 0.5, and TopLeft yields 0 and 1.
    float fx = -po.x, fy = -po.y;  // x: 0 left .. 1 right; y: 0 bottom .. 1 top
    float maxX = (cols - 1) * cellWidth, minY = -(rows - 1) * cellHeight;
    // The block is measured between cell origins, not cell edges. With 3 columns and 3 rows of 200
    // x 200 cells, maxX is 400 and minY is -400; Center gives ox = 200 and oy = -200, which puts
    // the first cell at (-200, 200) and the middle one at the origin.
    float ox = Lerp(0, maxX, fx), oy = Lerp(minY, 0, fy);
    for (int i = 0; i < n; ++i) {
        int a = i % perLine, b = i / perLine;
        int col = arrangement == Arrangement::Horizontal ? a : b;
        int row = arrangement == Arrangement::Horizontal ? b : a;
        Transform* t = list[static_cast<size_t>(i)]->transform();
        Vec3 p = t->localPosition();
        t->SetLocalPosition({col * cellWidth - ox, -row * cellHeight - oy, p.z});
    }
}

void Grid::LateUpdate() {
    if (repositionNow) Reposition();
}

// ---- scroll view ----

void ScrollView::Awake() {
    if (!content && transform()->childCount() > 0) content = transform()->GetChild(0)->gameObject()->ref();
    if (GameObject* c = contentObject()) {
        // The start is recorded only here. Content first assigned after Awake has no recorded
        // start, and ResetPosition then stops the spring without moving it.
        startPosition_ = c->transform()->localPosition();
        haveStart_ = true;
    }
}

GameObject* ScrollView::contentObject() const {
    GameObject* c = content.get();
    return c && !c->destroyPending() ? c : nullptr;
}

engine::Rect ScrollView::ContentBounds() const {
    GameObject* c = contentObject();
    if (!c) return {};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool any = false;
    for (Widget* w : c->GetComponentsInChildren<Widget>()) {
        if (!w->enabled()) continue;
        engine::Rect r = w->localRect();
        Vec3 corners[2] = {{r.x, r.y, 0}, {r.x + r.width, r.y + r.height, 0}};
        for (auto& k : corners) {
            // Corners go through world space into the scroll view's space, so scaling between the
            // two objects is accounted for; taking the minimum and maximum keeps the box valid
            // under a negative scale.
            Vec3 p = transform()->InverseTransformPoint(w->transform()->TransformPoint(k));
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        any = true;
    }
    if (!any) {
        // Without an enabled widget the bounds shrink to a point at the content's position, which
        // keeps the 1e30 start values from reaching the callers.
        Vec3 p = c->transform()->localPosition();
        return {p.x, p.y, 0, 0};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Each axis the movement allows is handled alone, and content that fits is aligned before the
// edges are compared. For a view from -200 to 200 and content from -500 to 100, the top lies 100
// short, so off.y is 100. Without a clipping Panel there is no region to return to and the result
// is zero.
Vec2 ScrollView::ConstrainOffset() const {
    auto* panel = GetComponent<Panel>();
    if (!panel || !panel->clipping || !contentObject()) return {};
    engine::Rect view = panel->clipRect();
    engine::Rect b = ContentBounds();
    Vec2 off{};
    if (movement != Movement::Vertical) {
        if (b.width <= view.width) off.x = view.x - b.x;  // align left
        else if (b.x > view.x) off.x = view.x - b.x;
        else if (b.x + b.width < view.x + view.width) off.x = view.x + view.width - (b.x + b.width);
    }
    if (movement != Movement::Horizontal) {
        float vt = view.y + view.height, bt = b.y + b.height;
        if (b.height <= view.height) off.y = vt - bt;  // align top
        else if (bt < vt) off.y = vt - bt;
        else if (b.y > view.y) off.y = view.y - b.y;
    }
    return off;
}

void ScrollView::RestrictWithinBounds(bool instant) {
    GameObject* c = contentObject();
    if (!c) return;
    Vec2 off = ConstrainOffset();
    // The tolerance keeps rounding errors from starting a spring; content already in place also
    // ends a running one.
    if (std::abs(off.x) < 1e-3f && std::abs(off.y) < 1e-3f) {
        springing_ = false;
        return;
    }
    Vec3 target = c->transform()->localPosition() + Vec3(off.x, off.y, 0);
    if (instant) {
        c->transform()->SetLocalPosition(target);
        springing_ = false;
        return;
    }
    springTarget_ = target;
    springing_ = true;
}

void ScrollView::ResetPosition() {
    springing_ = false;
    if (GameObject* c = contentObject(); c && haveStart_) c->transform()->SetLocalPosition(startPosition_);
}

void ScrollView::Update() {
    World& w = World::Require();
    float dt = static_cast<float>(w.unscaledDeltaTime());
    if (dragging_) {
        // The pointer's speed, smoothed over the last frames; holding still brings it to rest.
        if (dt > 0) velocity_ = velocity_ * 0.4f + (dragThisFrame_ / dt) * 0.6f;
        dragThisFrame_ = {};
        return;
    }
    GameObject* c = contentObject();
    if (!c) {
        springing_ = flinging_ = false;
        return;
    }
    // The fling starts on the frame after the release: the release frame shows the content
    // where the pointer left it.
    if (flinging_ && w.frameCount() != releaseFrame_) Fling(c, dt);
    // A fling that has just crossed an edge sets springing_, so its spring takes the first step
    // within the same call.
    if (!springing_) return;
    Vec3 p = c->transform()->localPosition();
    Vec3 next = SpringStep(p, springTarget_, springStrength, dt);
    // The last half unit is a jump, which gives the spring a definite end exactly on the target.
    if (Vec3::Distance(next, springTarget_) < 0.5f) {
        next = springTarget_;
        springing_ = false;
    }
    c->transform()->SetLocalPosition(next);
}

void ScrollView::Fling(GameObject* c, float dt) {
    Vec3 p = c->transform()->localPosition();
    c->transform()->SetLocalPosition(p + Vec3(velocity_.x, velocity_.y, 0) * dt);
    velocity_ = velocity_ * std::exp(-momentumDeceleration * dt);
    Vec2 off = ConstrainOffset();
    bool crossed = std::abs(off.x) > 1e-3f || std::abs(off.y) > 1e-3f;
    // A fling ends at a quarter of the speed needed to start one, 15 against 60 by default, so one
    // that barely starts still glides for a while.
    if (crossed || Vec2::Distance(velocity_, {}) < minFlingSpeed * 0.25f) {
        flinging_ = false;
        velocity_ = {};
        if (crossed) RestrictWithinBounds(false);
    }
}

bool ScrollView::OnDragStart(const PointerEvent&) {
    if (!contentObject()) return false;
    dragging_ = true;
    // The spring and the fling are stopped so that Update does not move the content while the
    // pointer holds it.
    springing_ = false;
    flinging_ = false;
    velocity_ = {};
    dragThisFrame_ = {};
    return true;
}

bool ScrollView::OnDrag(const PointerEvent& e) {
    GameObject* c = contentObject();
    if (!c) return false;
    float ps = EventSystem::PixelScale(gameObject());
    Vec2 d = e.delta / ps;
    if (movement == Movement::Horizontal) d.y = 0;
    if (movement == Movement::Vertical) d.x = 0;
    // Beyond an edge the content follows only part of the way.
    Vec2 off = ConstrainOffset();
    if ((off.x > 0 && d.x > 0) || (off.x < 0 && d.x < 0)) d.x *= outOfBoundsDrag;
    if ((off.y > 0 && d.y > 0) || (off.y < 0 && d.y < 0)) d.y *= outOfBoundsDrag;
    c->transform()->SetLocalPosition(c->transform()->localPosition() + Vec3(d.x, d.y, 0));
    dragThisFrame_ += d;
    return true;
}

void ScrollView::OnDragEnd(const PointerEvent&) {
    dragging_ = false;
    // A movement in the release frame counts towards the speed at release.
    float dt = static_cast<float>(World::Require().unscaledDeltaTime());
    if (dt > 0 && (dragThisFrame_.x != 0 || dragThisFrame_.y != 0))
        velocity_ = velocity_ * 0.4f + (dragThisFrame_ / dt) * 0.6f;
    dragThisFrame_ = {};
    // This must come before the fling decision: it sets springing_ when the content lies outside,
    // and a springing content must not fling as well.
    RestrictWithinBounds(false);
    flinging_ = !springing_ && momentumDeceleration > 0 && Vec2::Distance(velocity_, {}) >= minFlingSpeed;
    if (!flinging_) velocity_ = {};
    releaseFrame_ = World::Require().frameCount();
}

// ---- input field ----

namespace {
// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx; a two-byte
// "é" counts once.
size_t CodePointCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// The first `count` code points of s.
std::string CutToCodePoints(const std::string& s, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut falls just before the lead byte of the first code point too many, so no
            // character is split.
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

// A handle: a field destroyed without its OnDisable/OnDestroy (it never woke) reads as none.
Ref<InputField>& Selected() {
    static Ref<InputField> sel;
    return sel;
}
}  // namespace

void InputField::Awake() {
    if (!label) label = Ref<Label>::From(gameObject()->GetComponentInChildren<Label>(true));
    Refresh();
}

void InputField::SetValue(const std::string& v) {
    std::string next = characterLimit > 0 ? CutToCodePoints(v, static_cast<size_t>(characterLimit)) : v;
    // Compared after the cut, so text that is cut back to the present value runs no callbacks. The
    // check also ends the recursion when a callback sets the same value again.
    if (next == value_) return;
    value_ = next;
    Refresh();
    auto callbacks = onChange;
    for (auto& fn : callbacks)
        if (fn) fn(value_);
}

void InputField::Insert(const std::string& utf8) {
    if (utf8.empty()) return;
    // A full field is left untouched. Without this check, a value longer than a limit lowered
    // later would be shortened by typing. With room for one more code point, SetValue keeps the
    // first of the inserted ones.
    if (characterLimit > 0 && CodePointCount(value_) >= static_cast<size_t>(characterLimit)) return;
    SetValue(value_ + utf8);
}

void InputField::Backspace() {
    if (value_.empty()) return;
    // Steps back to the lead byte of the last code point: in "aé", three bytes long, i goes from 2
    // to 1 and "a" remains.
    size_t i = value_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(value_[i]) & 0xC0) == 0x80) --i;
    SetValue(value_.substr(0, i));
}

void InputField::Submit() {
    auto callbacks = onSubmit;
    // The copy gives each callback the submitted text, even when an earlier one clears the field.
    std::string v = value_;
    for (auto& fn : callbacks)
        if (fn) fn(v);
}

bool InputField::isSelected() const { return Selected().get() == this; }

void InputField::Select(bool on) {
    if (on) Selected() = Ref<InputField>::From(this);
    else if (Selected().get() == this) Selected().reset();
    Refresh();
}

InputField* InputField::selection() { return Selected().get(); }

void InputField::OnClick(const PointerEvent&) {
    // The old field is deselected through Select so that its label is refreshed at once, bringing
    // back its default text if it is empty.
    if (InputField* old = Selected().get(); old && old != this) old->Select(false);
    Select(true);
}

void InputField::Refresh() {
    if (Label* l = label.get()) l->text = value_.empty() && !isSelected() ? defaultText : value_;
}

// Refreshing each frame shows a changed defaultText or a newly assigned label without a call from
// outside.
void InputField::LateUpdate() { Refresh(); }
void InputField::OnDisable() { Select(false); }
void InputField::OnDestroy() {
    if (Selected().get() == this) Selected().reset();
}

// ---- slider ----

void Slider::Awake() {
    if (Widget* w = foreground.get()) fullWidth_ = w->width;
    Apply();
}

void Slider::SetValue(float v) {
    v = Clamp01(v);
    // Snaps to evenly spaced values that include both ends: 5 steps give 0, 0.25, 0.5, 0.75 and 1,
    // so 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    bool changed = v != value_;
    value_ = v;
    // Applied even when the value is the same, so setting it again brings a newly assigned
    // foreground or thumb up to date; only the callbacks depend on a change.
    Apply();
    if (!changed) return;
    auto callbacks = onChange;
    for (auto& fn : callbacks)
        if (fn) fn(value_);
}

void Slider::Apply() {
    Widget* w = foreground.get();
    if (!w) return;
    auto* img = dynamic_cast<Image*>(w);
    if (img && img->fillDirection != FillDirection::None) {
        img->SetFillAmount(value_);
    } else {
        // A negative fullWidth_ means not measured yet. A foreground assigned after Awake is
        // measured here, before its width is scaled, since afterwards the full width could not be
        // read from it.
        if (fullWidth_ < 0) fullWidth_ = w->width;
        w->width = fullWidth_ * value_;
    }
    if (GameObject* t = thumb.get()) {
        // Along the foreground's full width, in the foreground's parent space.
        float full = fullWidth_ >= 0 ? fullWidth_ : w->width;
        engine::Rect r = w->localRect();
        float left = w->transform()->localPosition().x + r.x;
        Vec3 p = t->transform()->localPosition();
        // With the foreground's left edge at 10, a full width of 200 and a value of 0.25, the
        // thumb goes to x = 60; its y and z stay.
        t->transform()->SetLocalPosition({left + full * value_, p.y, p.z});
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    auto* col = GetComponent<Collider>();
    Vec2 local;
    if (!col || !EventSystem::ScreenToLocal(gameObject(), screen, local)) return;
    float left = col->center.x - col->size.x / 2;
    // Guards the division below. On a collider 200 wide and centred on 0, a pointer at local x =
    // 50 gives (50 + 100) / 200 = 0.75; positions past the ends are clamped by SetValue.
    if (col->size.x <= 0) return;
    SetValue((local.x - left) / col->size.x);
}

void Slider::OnPress(bool pressed, const PointerEvent& e) {
    if (pressed) SetFromPointer(e.position);
}
bool Slider::OnDragStart(const PointerEvent& e) {
    SetFromPointer(e.position);
    return true;
}
bool Slider::OnDrag(const PointerEvent& e) {
    SetFromPointer(e.position);
    return true;
}

}  // namespace engine::ui
