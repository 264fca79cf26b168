#pragma once
// The game in a real window under a private X server, driven the way a player drives it: the real
// pointer, moved by xdotool, on the screen points where the game draws its objects, and the
// keyboard for text. The world runs on the harness's virtual clock (1/60 s a frame), so a session
// is as repeatable as a headless run; every frame is kept readable for pixel checks, and
// screenshots of the steps are written as PNGs with a coarse sample of their pixels kept, so that
// a step can ask how much of a region changed since the previous one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Xvfb.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Core.h"
#include "engine/ui/Events.h"

namespace testing_support {

// Colour tests for what the game's art draws.
inline bool Greenish(const engine::Color& c) { return c.g > 0.45f && c.g > c.r + 0.1f && c.g > c.b + 0.1f; }
inline bool Purple(const engine::Color& c) { return c.b > c.g + 0.15f && c.r > c.g; }
inline bool Gold(const engine::Color& c) { return c.r > 0.85f && c.g > 0.6f && c.r - c.b > 0.3f; }
inline float Brightness(const engine::Color& c) { return c.r + c.g + c.b; }
inline bool Differs(const engine::Color& a, const engine::Color& b, float by = 0.15f) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > by;
}

// A screen rectangle in pixels, origin bottom-left.
struct ScreenRect {
    float x, y, w, h;
    static ScreenRect Around(engine::Vec2 centre, float w, float h) {
        return {centre.x - w / 2, centre.y - h / 2, w, h};
    }
};

// Pixels sampled every kStep screen pixels over a whole frame.
class FrameSample {
public:
    static constexpr int kStep = 6;
    FrameSample() = default;
    explicit FrameSample(engine::Backend& b) : w_(b.width()), h_(b.height()) {
        for (int y = 0; y < h_; y += kStep)
            for (int x = 0; x < w_; x += kStep) pixels_.push_back(b.ReadPixel(x, y));
    }
    bool empty() const { return pixels_.empty(); }
    // The share (0..1) of the samples inside `r` whose colour differs from `other`'s.
    float ChangedShare(const FrameSample& other, ScreenRect r) const {
        if (empty() || other.w_ != w_ || other.h_ != h_) return 1.0f;
        int n = 0, changed = 0;
        const int cols = (w_ + kStep - 1) / kStep;
        for (int y = 0; y < h_; y += kStep)
            for (int x = 0; x < w_; x += kStep) {
                if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) continue;
                size_t i = static_cast<size_t>((y / kStep) * cols + x / kStep);
                ++n;
                changed += Differs(pixels_[i], other.pixels_[i], 0.1f) ? 1 : 0;
            }
        return n ? static_cast<float>(changed) / static_cast<float>(n) : 0.0f;
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<engine::Color> pixels_;
};

// One window of the game on a private display: the harness's world drawn into it and fed by its
// events. Close() ends the window (the game's process "quits"); Open() makes a new one.
class GameWindow {
public:
    explicit GameWindow(engine::testing::TestWorld& tw) : tw_(tw) {}
    ~GameWindow() { Close(); }

    bool ok() const { return x_.ok() && backend_ != nullptr; }
    std::string error() const { return x_.ok() ? error_ : x_.error(); }
    engine::Backend& backend() { return *backend_; }
    const Xvfb& display() const { return x_; }

    bool Open() {
        if (!x_.ok()) return false;
        engine::SdlOptions o;  // a 1280x720 window
        o.vsync = false;
        backend_ = engine::CreateSdlBackend(o, error_);
        if (!backend_) return false;
        engine::Renderer::Attach(tw_.world(), backend_.get());
        tw_.world().SetInputSource([this] { return backend_->PollEvents(); });
        backend_->SaveScreenshot(shotFolder_ / "keep.png");  // keeps every frame's pixels readable
        return true;
    }
    void Close() {
        if (!backend_) return;
        engine::Renderer::Detach(tw_.world());
        tw_.world().SetInputSource(nullptr);
        backend_.reset();
    }

    // Stops and restarts drawing into the window (its events still come in): stretches where
    // nothing is looked at run at the speed of a headless run.
    void StopDrawing() { engine::Renderer::Detach(tw_.world()); }
    void ResumeDrawing() { engine::Renderer::Attach(tw_.world(), backend_.get()); }

    // ---- where things are ----

    // The screen point of an object's origin: through the camera of the UI root above it, else
    // through `worldCamera` (the battle's), else the main camera.
    static engine::Vec2 ScreenOf(engine::GameObject* go, const engine::Camera* worldCamera = nullptr) {
        const engine::Camera* cam = worldCamera;
        for (engine::Transform* t = go->transform(); t; t = t->parent())
            if (auto* root = t->gameObject()->GetComponent<engine::ui::UIRoot>(); root && root->camera) {
                cam = root->camera.get();
                break;
            }
        if (!cam) cam = engine::Camera::main();
        return cam->WorldToScreenPoint(go->transform()->position());
    }
    // True when a press at `p` reaches `go` (or an object above or below it) through the UI's
    // colliders, as a player's touch would.
    static bool TouchReaches(engine::Vec2 p, engine::GameObject* go) {
        engine::GameObject* hit = engine::ui::EventSystem::HitTest(p);
        if (!hit) return false;
        for (engine::Transform* t = hit->transform(); t; t = t->parent())
            if (t->gameObject() == go) return true;
        for (engine::Transform* t = go->transform(); t; t = t->parent())
            if (t->gameObject() == hit) return true;
        return false;
    }

    // ---- the real pointer and keyboard (screen points, origin bottom-left) ----

    bool Click(engine::Vec2 p) { return Pointer(At(p) + " click 1"); }
    bool Press(engine::Vec2 p) { return Pointer(At(p) + " mousedown 1"); }
    bool MoveTo(engine::Vec2 p) { return Pointer(At(p)); }
    bool Release() { return x_.Xdotool("search --name Ferrowick mouseup 1") == 0; }
    // Press at `from`, move in `steps` straight steps (two frames each), release at `to`.
    bool Drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        if (!Press(from)) return false;
        tw_.Step(3);
        for (int k = 1; k <= steps; ++k) {
            if (!MoveTo(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)))) return false;
            tw_.Step(2);
        }
        return Release();
    }
    bool Type(const std::string& text) {
        return x_.Xdotool("search --name Ferrowick windowfocus --sync %1") == 0 &&
               x_.Xdotool("type --delay 20 " + text) == 0;
    }

    engine::Color Pixel(engine::Vec2 p) { return backend_->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // ---- screenshots ----

    void SetShotFolder(const std::filesystem::path& folder) {
        shotFolder_ = folder;
        std::filesystem::create_directories(folder);
    }
    // Writes the last drawn frame as "<folder>/<name>.png" and samples it; the sample before it
    // becomes previous().
    bool Shot(const std::string& name) {
        previous_ = std::move(current_);
        current_ = FrameSample(*backend_);
        const bool saved = backend_->SaveScreenshot(shotFolder_ / (name + ".png"));
        if (std::getenv("FERROWICK_SESSION_TIMES"))
            std::fprintf(
                stderr, "%-24s frame %6lld  %7.0f ms\n", name.c_str(),
                static_cast<long long>(engine::Time::frameCount()),
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count());
        return saved;
    }
    const FrameSample& current() const { return current_; }
    const FrameSample& previous() const { return previous_; }
    float ChangedSincePrevious(ScreenRect r) const { return current_.ChangedShare(previous_, r); }

private:
    bool Pointer(const std::string& args) {
        return x_.Xdotool("search --name Ferrowick mousemove --window %1 " + args) == 0;
    }
    std::string At(engine::Vec2 p) const {
        const int h = backend_ ? backend_->height() : 720;
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(h - static_cast<int>(p.y));
    }

    engine::testing::TestWorld& tw_;
    Xvfb x_;
    std::unique_ptr<engine::Backend> backend_;
    std::string error_;
    std::filesystem::path shotFolder_ = std::filesystem::temp_directory_path();
    FrameSample current_, previous_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace testing_support
