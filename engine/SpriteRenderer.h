#pragma once
// The sprite drawable. engine/Render.h includes this header at its end, so either may be
// included first.
#include <string_view>

#include "engine/Math.h"
#include "engine/Render.h"

namespace engine {

// A sprite in the world: drawn at the object's position, scale and rotation; its size is the
// image's pixel size divided by pixelsPerUnit (100 by default). A missing image is drawn as a
// labelled placeholder of `placeholderSize` world units.
class SpriteRenderer : public DrawableComponent {
public:
    SpriteId sprite;  // resource path, e.g. "Sprites/Units/01"
    Color color = Color::white();
    bool flipX = false, flipY = false;
    SortingLayerName sortingLayerName;
    int sortingOrder = 0;
    float pixelsPerUnit = 100;
    Vec2 placeholderSize{1, 1};

    void CollectDraw(DrawContext& ctx) override;
    // World size of the sprite (the placeholder size when missing).
    Vec2 size() const {
        if (auto pixels = Renderer::SpriteSize(sprite)) return *pixels / pixelsPerUnit;
        return placeholderSize;
    }
    // The frame name: the last component of the sprite path ("Idle_3" of ".../Idle/Idle_3").
    std::string_view spriteName() const {
        std::string_view s = sprite.path();
        auto slash = s.find_last_of('/');
        return slash == std::string_view::npos ? s : s.substr(slash + 1);
    }
};

}  // namespace engine
