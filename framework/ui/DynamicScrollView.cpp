/*
 * Keeps cells only for the part of a long list that lies in or near the view. InitData measures
 * the template, works out the grid and the content size, parks the shown cells and marks the list
 * dirty. The next Update or Refresh runs DoRefresh, which computes the index window, parks the
 * cells outside it and fills the gaps through TakeCell. Scrolling is noticed from the content's
 * anchored position, whoever moved it. Awake has to run before InitData, and InitData before the
 * scroll methods, whose limits it sets.
 */
#include "framework/ui/DynamicScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

namespace framework {

namespace ui = engine::ui;

namespace {
// Parking moves a cell without deactivating it, so this x has to lie beyond the visible part of
// the content.
constexpr float kParkedX = 20000;
constexpr float kScrollStep = 10;  // content moves below this do no work
}  // namespace

void DynamicScrollViewCell::SetRectTrans(ui::RectTransform* rt) {
    rectTrans = engine::Ref<ui::RectTransform>::From(rt);
}

// Drops z, and does nothing until SetRectTrans has supplied a transform.
void DynamicScrollViewCell::UpdatePosition(engine::Vec3 p) {
    if (rectTrans) rectTrans->SetAnchoredPosition({p.x, p.y});
}

void DynamicScrollView::Awake() {
    scrollRect_ = engine::Ref<ui::ScrollRect>::From(GetComponent<ui::ScrollRect>());
    viewRect_ = engine::Ref<ui::RectTransform>::From(GetComponent<ui::RectTransform>());
    if (auto* c = content()) {
        // Cells are placed from the content's top-left corner, which starts at the view's.
        c->anchorMin = c->anchorMax = {0, 1};
        c->pivot = {0, 1};
    }
}

ui::RectTransform* DynamicScrollView::content() const { return scrollRect_ ? scrollRect_->content.get() : nullptr; }

bool DynamicScrollView::isVertical() const { return scrollRect_ && scrollRect_->vertical; }

void DynamicScrollView::Park(engine::GameObject* cell) {
    if (auto* c = cell->GetComponent<DynamicScrollViewCell>()) c->UpdatePosition({kParkedX, 0, 0});
    else if (auto* rt = cell->GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition({kParkedX, 0});
    pool_.push_back(cell->ref());
}

// Takes the cell parked longest ago and drops pool entries whose object is gone. Only an empty
// pool leads to a new instance, so the setup below runs once per cell.
engine::GameObject* DynamicScrollView::TakeCell() {
    while (!pool_.empty()) {
        auto cell = pool_.front();
        pool_.pop_front();
        if (cell) return cell.get();
    }
    engine::GameObject* go = engine::Resources::Instantiate(cellTemplate);
    if (!go) return nullptr;
    ++created_;
    go->transform()->SetParent(content()->gameObject()->transform(), false);
    go->transform()->SetLocalScale(engine::Vec3::one());
    auto* rt = go->GetComponent<ui::RectTransform>();
    if (!rt) rt = go->AddComponent<ui::RectTransform>();
    // The same top-left anchor and pivot as the content, so that a cell's position is its offset
    // from the content's corner: x to the right, negative y downwards.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    if (auto* cell = go->GetComponent<DynamicScrollViewCell>()) cell->SetRectTrans(rt);
    go->SetActive(true);
    return go;
}

void DynamicScrollView::InitData(int count, bool toPosZero) {
    if (!content() || !viewRect_) {
        engine::Log::Error("DynamicScrollView: needs a ScrollRect with a content and a RectTransform");
        return;
    }
    if (!templateMeasured_) {
        // The template's own size: measured on the first cell, which then waits in the pool.
        if (engine::GameObject* probe = TakeCell()) {
            const engine::Vec2 s = probe->GetComponent<ui::RectTransform>()->sizeDelta();
            templateW_ = s.x;
            templateH_ = s.y;
            templateMeasured_ = true;
            Park(probe);
        }
    }
    // The measured size replaces whatever the caller put in itemWidth and itemHeight. Those values
    // survive only when no template could be instanced.
    if (templateMeasured_) {
        itemWidth = templateW_;
        itemHeight = templateH_;
    }
    // The layout is brought up to date first because the view's size is read right after it and
    // decides the whole grid.
    ui::LayoutTree(gameObject());
    const engine::Rect view = viewRect_->rect();
    viewW_ = view.width;
    viewH_ = view.height;
    dataCount_ = std::max(0, count);
    isDirty_ = true;
    ui::RectTransform* c = content();
    if (isVertical()) {
        // Only the first column goes without spacing. With a view of 350, items of 100 and spacing
        // 10, k = 250 / 110 = 2, so there are 3 columns; they take 320, which leaves 30 spare and
        // a centring offset of 15.
        const int k = std::max(0, static_cast<int>((viewW_ - itemWidth) / colW()));
        col = k + 1;
        if (alignCenter) {
            const float spare = viewW_ - (itemWidth * static_cast<float>(col) + xSpacing * static_cast<float>(k));
            if (spare > 0) alignCenterOfXOffset_ = spare * 0.5f;
            else engine::Log::Error("逻辑错误，Item列占用已经超过ScrollView宽度");
        }
        const float lines = std::ceil(static_cast<float>(dataCount_) / static_cast<float>(col));
        // The last row has no spacing below it. Ten entries in 3 columns make 4 lines; at a row
        // height of 50 with spacing 10 the content is 190 high, and a view of 100 can scroll to
        // 90.
        const float h = rowH() * lines - ySpacing;
        c->SetSizeDelta({viewW_, h});
        minContentY = 0;
        maxContentY = h - viewH_;
        maxRowInVerticle_ = static_cast<int>(viewH_ / rowH()) + 1;
    } else {
        const int k = static_cast<int>((viewH_ - itemHeight) / rowH());
        row = k <= 0 ? 1 : k + 1;
        const float lines = std::ceil(static_cast<float>(dataCount_) / static_cast<float>(row));
        const float w = xStartOffset + (colW() * lines - xSpacing) + static_cast<float>(AddWidth);
        c->SetSizeDelta({w, viewH_});
        minContentX = 0;
        maxContentX = w - viewW_;
        maxColInHorizontal_ = static_cast<int>(viewW_ / colW()) + 1;
    }
    // Every shown cell goes back to the pool, since its index may now mean other data or another
    // place. The dirty flag set above makes the next Update place and fill cells again.
    for (auto& [index, cell] : rendered_)
        if (cell) Park(cell.get());
    rendered_.clear();
    if (toPosZero) {
        move_.Kill(false);
        if (scrollRect_) {
            scrollRect_->SetEnabled(false);
            scrollRect_->SetEnabled(true);
        }
        c->SetAnchoredPosition({0, 0});
        lastPos_ = 0;
    }
}

void DynamicScrollView::Update() {
    ui::RectTransform* c = content();
    if (!c) return;
    if (dataCount_ > 0) {
        const engine::Vec2 p = c->anchoredPosition();
        const float axis = isVertical() ? p.y : p.x;
        // The distance is taken from the last position acted on, not from the last frame, so slow
        // scrolling adds up: three steps of 4 units trigger a refresh at 12.
        if (std::fabs(axis - lastPos_) > kScrollStep) {
            lastPos_ = axis;
            isDirty_ = true;
        }
    }
    if (isDirty_) DoRefresh(false);
}

void DynamicScrollView::Refresh(bool dataChanged) { DoRefresh(dataChanged); }

void DynamicScrollView::DoRefresh(bool dataChanged) {
    isDirty_ = false;
    ui::RectTransform* c = content();
    if (!c) return;
    ++refreshes_;
    const bool vertical = isVertical();
    const engine::Vec2 pos = c->anchoredPosition();
    const float p = vertical ? pos.y : pos.x;
    // Sideways scrolling moves the content to negative x, so the sign is turned to give a distance
    // from the start in both directions.
    const float s = vertical ? p : -p;
    int start = 0, end = -1;
    if (vertical) {
        currStartRenderY = s;
        currEndRenderY = s + viewH_;
        // The window starts one line early. At p = 130 with a row height of 50, first = 2 - 1 = 1;
        // with 3 columns, 3 rows per view and additionalRender 2, the indices run from 3 to (1 + 3
        // + 2 + 1) * 3 - 1 = 20, and the fill loop cuts them at dataCount_.
        const int first = std::max(0, static_cast<int>(std::max(p, 0.0f) / rowH()) - 1);
        start = first * col;
        end = (first + maxRowInVerticle_ + additionalRender + 1) * col - 1;
    } else {
        currStartRenderX = s;
        currEndRenderX = s + viewW_;
        const int first = std::max(0, static_cast<int>(std::fabs(std::min(p, 0.0f)) / colW()) - 1);
        start = first * row;
        end = (first + maxColInHorizontal_ + 2) * row - 1;
    }
    // The leaving indices are gathered first because erasing from the map inside the range loop
    // would invalidate its iterator. Parking them before the fill loop lets their cells be reused
    // in the same pass.
    scratch_.clear();
    for (auto& [index, cell] : rendered_)
        if (index < start || index > end || index >= dataCount_) scratch_.push_back(index);
    for (int index : scratch_) {
        auto it = rendered_.find(index);
        if (it->second) Park(it->second.get());
        rendered_.erase(it);
    }
    for (int i = start; i <= end && i < dataCount_; ++i) {
        // A cell that keeps its index is refilled only when dataChanged is set. An index whose
        // cell object is gone falls through and gets another one.
        if (auto it = rendered_.find(i); it != rendered_.end() && it->second) {
            if (dataChanged) OnFill(i, it->second.get());
            continue;
        }
        engine::GameObject* cell = TakeCell();
        if (!cell) return;
        rendered_[i] = cell->ref();
        engine::Vec3 at;
        // Entry 7 in 3 columns, with cells of 110 by 50 and a centring offset of 15, lands at x =
        // 110 + 15 = 125 and y = -100.
        if (vertical)
            at = {colW() * static_cast<float>(i % col) + (alignCenter ? alignCenterOfXOffset_ : 0),
                  -rowH() * static_cast<float>(i / col), 0};
        else at = {xStartOffset + colW() * static_cast<float>(i / row), -rowH() * static_cast<float>(i % row), 0};
        if (auto* dc = cell->GetComponent<DynamicScrollViewCell>()) dc->UpdatePosition(at);
        else cell->GetComponent<ui::RectTransform>()->SetAnchoredPosition({at.x, at.y});
        OnFill(i, cell);
    }
}

void DynamicScrollView::ScrollToWithDuration(int index, float duration) {
    if (isVertical()) {
        const float offset = rowH() * static_cast<float>(index / col);
        // Visibility is judged by the window stored at the last DoRefresh, and a row that is
        // wholly inside it causes no move. Otherwise the row's top edge is aimed at the middle of
        // the view, within the limits: offset 100 in a view of 100 gives y = 50.
        if (currStartRenderY <= offset && offset <= currEndRenderY - rowH()) return;
        float y = offset - viewH_ * 0.5f;
        y = std::max(minContentY, std::min(y, maxContentY));  // crossed limits: the lower wins
        if (maxContentY < minContentY) y = maxContentY;
        MoveContent({0, y}, duration);
    } else {
        const float offset = colW() * static_cast<float>(index / row);
        if (currStartRenderX <= offset && offset + colW() <= currEndRenderX) return;
        float x = offset - viewW_ * 0.5f;
        x = std::max(minContentX, std::min(x, maxContentX));
        if (maxContentX < minContentX) x = maxContentX;
        MoveContent({-x, 0}, duration);
    }
}

void DynamicScrollView::ScrollTo(engine::Vec2 anchorPos, float duration) {
    anchorPos.y = std::max(minContentY, std::min(anchorPos.y, maxContentY));
    if (maxContentY < minContentY) anchorPos.y = maxContentY;
    MoveContent(anchorPos, duration);
}

void DynamicScrollView::MoveContent(engine::Vec2 to, float duration) {
    ui::RectTransform* c = content();
    if (!c) return;
    // The earlier move ends first; otherwise two tweens would write the same position.
    move_.Kill(false);
    if (duration <= 0) {
        c->SetAnchoredPosition(to);
        return;
    }
    const engine::Vec2 from = c->anchoredPosition();
    // The tween holds a reference that it tests on each step, so content destroyed during the move
    // is skipped.
    auto target = engine::Ref<ui::RectTransform>::From(c);
    move_ = engine::Tween::Value(gameObject(), 0, 1, duration, [target, from, to](float t) {
        if (target) target->SetAnchoredPosition(from + (to - from) * t);
    });
}

}  // namespace framework
