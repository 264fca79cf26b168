#pragma once
// Cameras: what the world shows on the screen, and where.
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

// Where a camera looks and how large the world shows, at one screen size: the numbers every
// world-to-screen conversion of a draw pass shares, taken once per camera and pass.
struct CameraView {
    Vec3 centre;  // the camera's world position
    float pixelsPerUnit = 1;
    float halfWidth = 0, halfHeight = 0;  // half the screen, pixels
    Vec2 WorldToScreen(Vec3 w) const {
        return {(w.x - centre.x) * pixelsPerUnit + halfWidth, (w.y - centre.y) * pixelsPerUnit + halfHeight};
    }
};

// Orthographic camera. The view is centred on the object's position and fills the whole screen
// (no letterbox): its height is fixed and its width follows the screen's aspect ratio.
//  - World cameras fit the height: orthographicSize is half the view's height in world units, so
//    a wider screen shows more of the world at the sides.
//  - A camera with a designSize (UI roots: 1280x720 design pixels) shows all of that rectangle on
//    any screen, and more along the screen's longer side: 1680x720 at 21:9, 1280x960 at 4:3.
// Layers in cullingMask are drawn (bit n = layer n). A camera with an exclusive root draws only
// the drawables at or below that object, and no other camera draws them.
class Camera : public Component {
public:
    float orthographicSize = 3.6f;
    float depth = 0;
    unsigned cullingMask = 0xFFFFFFFFu;
    std::optional<Color> background;  // clears the screen with this colour when set
    Vec2 designSize{0, 0};            // zero: fit the height (orthographicSize)

    void Awake() override;
    void OnDestroy() override;

    bool Sees(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }
    // Half the view's height in world units at the current screen size.
    float viewHalfHeight() const;
    // The view's width and height in world units at the current screen size.
    Vec2 viewSize() const;
    // Pixels per world unit at the current screen size.
    float pixelsPerUnit() const;
    // Position, scale and screen centre at the current screen size, for many conversions.
    CameraView view() const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;

    void SetExclusiveRoot(GameObject* root) { exclusiveRoot_ = root ? root->ref() : Ref<GameObject>{}; }
    GameObject* exclusiveRoot() const { return exclusiveRoot_.get(); }

    // The first camera tagged "MainCamera", else the first camera; nullptr when none.
    static Camera* main();
    static std::vector<Camera*> all();

private:
    Ref<GameObject> exclusiveRoot_;
};

}  // namespace engine
