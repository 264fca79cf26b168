#pragma once
// DynamicScrollView: a list or grid of many entries over a ScrollRect that creates only the cells
// that can be seen. InitData(count) sizes the content; each frame the window of visible indices
// (plus a margin) gets a cell, cells that leave it are parked in a pool (at x 20000, still active)
// and reused, and OnFill(index, cell) fills a cell whenever it is given an index. A vertical
// ScrollRect gives rows of `col` cells; otherwise the list scrolls sideways in columns of `row`.
// Scrolling less than 10 units does no work. Cells are never destroyed by the list.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Tween.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace framework {

// The base of cell components (the leaderboard row is one).
class DynamicScrollViewCell : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> rectTrans;
    void SetRectTrans(engine::ui::RectTransform* rt);
    void UpdatePosition(engine::Vec3 anchorPosition3D);
};

class DynamicScrollView : public engine::Component {
public:
    // The resource path of the cell template (registered with engine::Resources).
    std::string cellTemplate;
    float itemWidth = 0, itemHeight = 0;
    float ySpacing = 0, xSpacing = 0;
    float xStartOffset = 0;
    bool alignCenter = false;
    int AddWidth = 0;
    int additionalRender = 2;
    std::function<void(int index, engine::GameObject* cell)> OnFill = [](int, engine::GameObject*) {};

    void InitData(int count, bool toPosZero = true);
    void Refresh(bool dataChanged = false);
    void ScrollTo(int index) { ScrollToWithDuration(index, 0); }
    void ScrollToWithDuration(int index, float duration);
    void ScrollTo(engine::Vec2 anchorPos, float duration = 0);
    float GetItemStartXPos(int index) const { return colW() * static_cast<float>(index / row); }
    float GetItemStartYPos(int index) const { return rowH() * static_cast<float>(index / col); }
    void GetItemRect(int /*index*/, float& width, float& height) const {
        width = itemWidth;
        height = itemHeight;
    }

    // State for callers and tests.
    int dataCount() const { return dataCount_; }
    int columns() const { return col; }
    int rows() const { return row; }
    int maxRowInVerticle() const { return maxRowInVerticle_; }
    float alignCenterOfXOffset() const { return alignCenterOfXOffset_; }
    // Every cell the list has made (shown or pooled), and the shown ones by index.
    int createdCells() const { return created_; }
    const std::map<int, engine::Ref<engine::GameObject>>& renderedCells() const { return rendered_; }
    int refreshCount() const { return refreshes_; }
    engine::ui::RectTransform* content() const;

    void Awake() override;
    void Update() override;

private:
    bool isVertical() const;
    float rowH() const { return itemHeight + ySpacing; }
    float colW() const { return itemWidth + xSpacing; }
    void DoRefresh(bool dataChanged);
    void Park(engine::GameObject* cell);
    engine::GameObject* TakeCell();
    void MoveContent(engine::Vec2 to, float duration);

    engine::Ref<engine::ui::ScrollRect> scrollRect_;
    engine::Ref<engine::ui::RectTransform> viewRect_;
    bool isDirty_ = false;
    float lastPos_ = 0;
    int dataCount_ = 0;
    std::map<int, engine::Ref<engine::GameObject>> rendered_;
    std::vector<int> scratch_;
    float viewW_ = 0, viewH_ = 0;
    std::deque<engine::Ref<engine::GameObject>> pool_;
    int col = 1, row = 1;
    int maxRowInVerticle_ = 0, maxColInHorizontal_ = 0;
    float alignCenterOfXOffset_ = 0;
    float minContentY = 0, maxContentY = 0, minContentX = 0, maxContentX = 0;
    float currStartRenderY = 0, currEndRenderY = 0, currStartRenderX = 0, currEndRenderX = 0;
    int created_ = 0;
    int refreshes_ = 0;
    bool templateMeasured_ = false;
    float templateW_ = 0, templateH_ = 0;
    engine::Tween move_;
};

}  // namespace framework
