#pragma once
// A harness world drawn by the real SDL backend: the offscreen target (no display needed, any
// size) or a 1280x720 window on a private X server fed by the window's events, with the frame
// counts that tell whether a frame made a picture. Only the engine is used, so every test
// executable can take these.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "tests/app/Xvfb.h"

namespace testing_support {

// The offscreen backend at `width` x `height`, drawing `world`; null, with the reason in `error`,
// when it does not open.
inline std::unique_ptr<engine::Backend> OpenOffscreen(engine::World& world, std::string& error, int width = 1280,
                                                      int height = 720) {
    engine::SdlOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    std::unique_ptr<engine::Backend> backend = engine::CreateSdlBackend(o, error);
    if (backend) engine::Renderer::Attach(world, backend.get());
    return backend;
}

// A 1280x720 window without vsync (the harness's clock sets the pace), drawing `world` and
// feeding it the window's events; null, with the reason in `error`, when it does not open.
inline std::unique_ptr<engine::Backend> OpenWindow(engine::World& world, std::string& error) {
    engine::SdlOptions o;
    o.vsync = false;
    std::unique_ptr<engine::Backend> backend = engine::CreateSdlBackend(o, error);
    if (!backend) return backend;
    engine::Renderer::Attach(world, backend.get());
    world.SetInputSource([b = backend.get()] { return b->PollEvents(); });
    return backend;
}

// Pictures made over the next `frames` frames.
inline int Pictures(engine::testing::TestWorld& tw, engine::Backend& b, int frames) {
    int made = 0;
    for (int i = 0; i < frames; ++i) {
        tw.Step();
        made += b.frameStats().pictures;
    }
    return made;
}

// Steps until 30 frames in a row have made no picture; false when that takes more than
// `maxFrames` frames (a screen that keeps changing never settles).
inline bool Settle(engine::testing::TestWorld& tw, engine::Backend& b, int maxFrames) {
    int still = 0;
    return tw.StepUntil(
        [&] {
            still = b.frameStats().pictures ? 0 : still + 1;
            return still >= 30;
        },
        maxFrames);
}

// A test whose world is drawn by the offscreen backend (1280x720).
class OffscreenFixture : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        std::string error;
        backend = OpenOffscreen(tw.world(), error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
    }
};

// A test whose world is drawn into a real window on a private X server. A fixture that adds to
// SetUp calls this one first and returns when it failed (HasFatalFailure()).
class WindowFixture : public ::testing::Test {
protected:
    [[maybe_unused]] IgnoreSystemLibraryLeaks system;  // first in, last out
    Xvfb x;
    engine::testing::TestWorld tw;
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        ASSERT_TRUE(x.ok()) << x.error();
        std::string error;
        backend = OpenWindow(tw.world(), error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
        tw.world().SetInputSource(nullptr);
        tw.world().Clear();
        backend.reset();
    }
};

}  // namespace testing_support
