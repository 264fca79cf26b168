// The camera fitter: 100 pixels a world unit, published sizes, and the last controller wins.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/testing/Harness.h"
#include "framework/ui/QezCameraController.h"

using framework::QezCameraController;

TEST(KitCamera, SizesTheCameraForTheScreenAndTheLastControllerTakesOver) {
    engine::testing::TestWorld tw;
    engine::NullBackend backend(1920, 1080);
    engine::Renderer::Attach(tw.world(), &backend);
    auto* a = engine::GameObject::Create("A");
    auto* camA = a->AddComponent<engine::Camera>();
    a->AddComponent<QezCameraController>();
    EXPECT_EQ(QezCameraController::gameCamera(), camA);
    // 1080 / 100 = 10.8 units high and 1920 / 100 = 19.2 wide. The orthographic size is half the
    // height, 5.4.
    EXPECT_FLOAT_EQ(QezCameraController::cameraHeightSize(), 10.8f);
    EXPECT_FLOAT_EQ(camA->orthographicSize, 5.4f);
    EXPECT_FLOAT_EQ(QezCameraController::cameraWidthSize(), 19.2f);

    auto* b = engine::GameObject::Create("B");
    auto* camB = b->AddComponent<engine::Camera>();
    b->AddComponent<QezCameraController>();
    EXPECT_EQ(QezCameraController::gameCamera(), camB);
    // The static calls act on the camera of the last controller, so B is switched while A stays
    // enabled.
    QezCameraController::DisableCamera();
    EXPECT_FALSE(camB->enabled());
    EXPECT_TRUE(camA->enabled());
    QezCameraController::EnableCamera();
    EXPECT_TRUE(camB->enabled());
    // The backend is a local declared after the world and is destroyed before it, so the world
    // must let go of it first.
    engine::Renderer::Detach(tw.world());
}
