/*
 * Keeps the current camera and its world size in static members; Awake registers the camera before
 * SetCameraSize, which resizes the registered one.
 */
#include "framework/ui/QezCameraController.h"

#include "engine/Render.h"

namespace framework {

void QezCameraController::SetGameCamera(engine::Camera* c) { gameCamera_ = engine::Ref<engine::Camera>::From(c); }

void QezCameraController::Awake() {
    SetGameCamera(GetComponent<engine::Camera>());
    SetCameraSize();
}

void QezCameraController::SetCameraSize() {
    const float h = static_cast<float>(engine::Screen::height());
    const float w = static_cast<float>(engine::Screen::width());
    cameraHeightSize_ = h / 100.0f;
    // orthographicSize is half the visible height: 1920 by 1080 gives height 10.8, size 5.4 and
    // width 19.2.
    if (gameCamera_) gameCamera_->orthographicSize = cameraHeightSize_ * 0.5f;
    cameraWidthSize_ = cameraHeightSize_ / (h / w);
}

void QezCameraController::EnableCamera() {
    if (gameCamera_) gameCamera_->SetEnabled(true);
}
void QezCameraController::DisableCamera() {
    if (gameCamera_) gameCamera_->SetEnabled(false);
}

}  // namespace framework
