#pragma once
// QezCameraController: sizes the orthographic camera on its object so that one world unit covers
// 100 screen pixels, and publishes that camera and the visible world size. The values are shared
// by the whole app and written by the last controller created; a later screen change is followed
// only when SetCameraSize runs again.
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

namespace framework {

class QezCameraController : public engine::Component {
public:
    static engine::Camera* gameCamera() { return gameCamera_.get(); }
    static void SetGameCamera(engine::Camera* c);
    static float cameraHeightSize() { return cameraHeightSize_; }
    static void SetCameraHeightSize(float v) { cameraHeightSize_ = v; }
    static float cameraWidthSize() { return cameraWidthSize_; }
    static void SetCameraWidthSize(float v) { cameraWidthSize_ = v; }

    void Awake() override;
    void SetCameraSize();
    static void EnableCamera();
    static void DisableCamera();

private:
    static inline engine::Ref<engine::Camera> gameCamera_;
    static inline float cameraHeightSize_ = 0;
    static inline float cameraWidthSize_ = 0;
};

}  // namespace framework
