#pragma once
// The backend interface the renderer draws through, the null backend and the SDL one.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/DrawItem.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual InputEvents PollEvents() = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    virtual void EndFrame() = 0;
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    // Pixel size of a sprite, or nothing when the image is missing.
    virtual std::optional<Vec2> SpriteSize(const std::string& path) = 0;
    // Width and height in pixels of a text at a font size (in the regular face).
    virtual Vec2 MeasureText(const std::string& text, float fontSize) = 0;
    // The same in a given face; backends with one face measure every style alike.
    virtual Vec2 MeasureText(const std::string& text, float fontSize, FontStyle) { return MeasureText(text, fontSize); }
    // What the backend did since BeginFrame (measurements and tests).
    struct FrameStats {
        int draws = 0;         // items drawn
        int textureLoads = 0;  // images read from disk and uploaded
        int textUploads = 0;   // texts rendered and uploaded
        // Pictures made of the frame: 0 when a window's last picture still shows the same list,
        // or when no one asked an offscreen frame for its pixels (yet).
        int pictures = 0;
    };
    virtual FrameStats frameStats() const { return {}; }
    // Reads one pixel of the last finished frame (tests); {0,0,0,0} when unsupported. An
    // offscreen SDL backend makes the frame's picture when first asked (here or SaveScreenshot).
    virtual Color ReadPixel(int x, int y) = 0;
};

// Draws nothing; sizes come from the image files' headers, text is measured approximately.
class NullBackend : public Backend {
public:
    NullBackend(int width = 1280, int height = 720) : w_(width), h_(height) {}
    std::string name() const override { return "null"; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    InputEvents PollEvents() override { return {}; }
    void BeginFrame(Color) override { drawn_ = 0; }
    void Draw(const DrawItem&) override { ++drawn_; }
    using Backend::MeasureText;
    void EndFrame() override { lastFrameItems_ = drawn_; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    std::optional<Vec2> SpriteSize(const std::string& path) override;
    Vec2 MeasureText(const std::string& text, float fontSize) override;
    Color ReadPixel(int, int) override { return Color::clear(); }
    int lastFrameItems() const { return lastFrameItems_; }
    FrameStats frameStats() const override { return {drawn_, 0, 0}; }
    // A new screen size from the next frame on (a window resized, in tests).
    void SetSize(int width, int height) {
        w_ = width;
        h_ = height;
    }

private:
    int w_, h_;
    int drawn_ = 0, lastFrameItems_ = 0;
};

struct SdlOptions {
    int width = 1280, height = 720;
    std::string title = "Ferrowick";
    bool offscreen = false;  // SDL's offscreen video driver: no window, for screenshots
    bool vsync = true;
};

// Opens an SDL backend, or returns nullptr with the reason in `error`.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error);

}  // namespace engine
