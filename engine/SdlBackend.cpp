// The SDL backend: a real window (or SDL's offscreen driver) drawing sprites, placeholders and
// text with SDL_Renderer, SDL2_image and SDL2_ttf.
//
// Caches: every image is read and uploaded once (again after a download registers, replaces or
// clears its file), into a table indexed by its SpriteId; a text is rendered once per (text,
// size, face, outline) and kept while it is drawn (entries unused for a few seconds are dropped);
// each font face (regular, bold, and both slanted) is opened once and set to the size it is asked
// for. A steady frame therefore uploads nothing.
//
// A frame's items are kept as they arrive, with a running hash of them, and drawn into pixels
// only when someone looks: a window draws and presents a frame only when its hash, size or clear
// colour differ from the last presented one's, or the window was exposed or resized or a download
// changed since (the picture on screen stays otherwise); the offscreen target draws the last
// frame when its pixels are first asked for (SaveScreenshot, ReadPixel), holding the texts of its
// items till then.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace engine {
namespace {

const char* kRegularFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* kBoldFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
constexpr int kFaces = 4;               // one per FontStyle
constexpr int kTextKeepPictures = 300;  // a text texture left out of this many pictures is dropped

// Rounds to the nearest step, so 0.5 (127.5) becomes 128 and not 127.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// A running hash of what a frame draws: equal hashes, equal pictures.
class FrameHash {
public:
    void Add(std::uint64_t v) { h_ = std::rotl(h_ ^ (v * 0x9E3779B97F4A7C15ull), 29) * 0xBF58476D1CE4E5B9ull; }
    void Add(float a, float b) {
        Add((static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(a)) << 32) | std::bit_cast<std::uint32_t>(b));
    }
    void Add(const Rect& r) {
        Add(r.x, r.y);
        Add(r.width, r.height);
    }
    void Add(const Color& c) {
        Add(c.r, c.g);
        Add(c.b, c.a);
    }
    // Every field that changes a pixel (the sorting fields are the order the items come in).
    void Add(const DrawItem& it) {
        static_assert(sizeof(DrawItem) == 152, "a new DrawItem field goes into the frame hash too");
        const auto bit = [](bool b, int at) { return static_cast<std::uint64_t>(b) << at; };
        Add(static_cast<std::uint64_t>(it.kind) | bit(it.flipX, 8) | bit(it.flipY, 9) | bit(it.outline, 10) |
            bit(it.sliced, 11) | bit(it.clip.has_value(), 12) | static_cast<std::uint64_t>(it.align) << 16 |
            static_cast<std::uint64_t>(it.fontStyle) << 24 | static_cast<std::uint64_t>(it.effect) << 32 |
            static_cast<std::uint64_t>(it.sprite.id()) << 40);
        Add(it.text.value());
        Add(it.dst);
        Add(it.uv);
        Add(it.color);
        Add(it.rotation, it.fontSize);
        Add(it.effectColor);
        Add(it.effectDistance.x, it.effectDistance.y);
        Add(it.border.left, it.border.right);
        Add(it.border.top, it.border.bottom);
        Add(it.borderScale, 0);
        if (it.clip) Add(*it.clip);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

class SdlBackend : public Backend {
public:
    // Also runs after a failed Open, hence the null checks. Order matters: destroying a renderer
    // frees its textures, so they go first; the software renderer draws into target_, so that
    // surface outlives it; fonts are closed before TTF_Quit.
    ~SdlBackend() override {
        for (auto& t : textures_)
            if (t.tex) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
        for (auto& f : fonts_)
            if (f.font) TTF_CloseFont(f.font);
        if (lastFrame_) SDL_FreeSurface(lastFrame_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        if (window_) SDL_DestroyWindow(window_);
        TTF_Quit();
        IMG_Quit();
        if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const SdlOptions& o, std::string& error) {
        offscreen_ = o.offscreen;
        w_ = o.width;
        h_ = o.height;
        if (TTF_Init() != 0) {
            error = TTF_GetError();
            return false;
        }
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        if (o.offscreen) {
            // No window and no video driver: a software renderer drawing into a surface.
            target_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ABGR8888);
            if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
        } else {
            auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
            if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
                error = "no display: DISPLAY is not set";
                return false;
            }
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                error = SDL_GetError();
                return false;
            }
            // SDL falls back to drivers that show nothing when there is no display.
            std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            if (driver != "x11" && driver != "wayland") {
                error = "no display (video driver '" + driver + "')";
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return false;
            }
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w_, h_,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
            if (!window_) {
                error = SDL_GetError();
                return false;
            }
            Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            renderer_ = SDL_CreateRenderer(window_, -1, rflags);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            SDL_StartTextInput();
        }
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        // Draw in the window's own pixels: the cameras fit whatever size it has (no letterbox).
        if (window_) {
            SDL_SetWindowMinimumSize(window_, 320, 240);
            UpdateOutputSize();
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        OpenFace(FontStyle::Regular);
        OpenFace(FontStyle::Bold);
        if (!fonts_[0].font) Log::Warning("no font found: text is not drawn");
        return true;
    }

    std::string name() const override { return offscreen_ ? "sdl-offscreen" : "sdl"; }
    int width() const override { return w_; }
    int height() const override { return h_; }

    InputEvents PollEvents() override {
        InputEvents e;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: e.quit = true; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        e.pointerDown = true;
                        pressed_ = true;
                        SetPos(e, ev.button.x, ev.button.y);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        e.pointerUp = true;
                        pressed_ = false;
                        SetPos(e, ev.button.x, ev.button.y);
                    }
                    break;
                case SDL_MOUSEMOTION: SetPos(e, ev.motion.x, ev.motion.y); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED)
                        UpdateOutputSize();
                    if (Spoils(ev.window.event)) damaged_ = true;  // the next frame draws again
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET: damaged_ = true; break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) e.backPressed = true;
                    else if (ev.key.keysym.sym == SDLK_BACKSPACE) ++e.backspaces;
                    else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) e.submit = true;
                    break;
                case SDL_TEXTINPUT: e.text += ev.text.text; break;
                default: break;
            }
        }
        e.pointerPressed = pressed_;
        return e;
    }

    void BeginFrame(Color c) override {
        ++frame_;
        stats_ = {};
        clear_ = c;
        items_.clear();
        held_.clear();
        painted_ = false;
        if (offscreen_) return;
        hash_ = {};
        hash_.Add(static_cast<float>(w_), static_cast<float>(h_));
        hash_.Add(Color{c.r, c.g, c.b, 1});
    }

    void Draw(const DrawItem& it) override {
        ++stats_.draws;
        items_.push_back(it);
        if (offscreen_) {
            // The text stays readable until the picture is made, even if its label lets it go.
            if (it.kind == DrawItem::Kind::Text && !it.text.empty()) held_.emplace_back(it.text);
        } else {
            hash_.Add(it);  // a window paints in EndFrame, before any label can let its text go
        }
    }

    void EndFrame() override {
        if (offscreen_) return;  // drawn when its pixels are asked for
        const bool same =
            presented_ && !damaged_ && hash_.value() == presentedHash_ && presentedAt_ == Resources::DownloadsVersion();
        if (same && (lastFrame_ || !keepFrame_)) return;  // the picture on screen is this frame's
        Paint();
        if (lastFrame_) SDL_FreeSurface(lastFrame_);
        lastFrame_ = nullptr;
        if (keepFrame_) {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            lastFrame_ = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ABGR8888);
            if (lastFrame_ && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, lastFrame_->pixels,
                                                   lastFrame_->pitch) != 0) {
                SDL_FreeSurface(lastFrame_);
                lastFrame_ = nullptr;
            }
        }
        SDL_RenderPresent(renderer_);
        presented_ = true;
        damaged_ = false;
        presentedHash_ = hash_.value();
        presentedAt_ = Resources::DownloadsVersion();
    }

    FrameStats frameStats() const override { return stats_; }

    bool SaveScreenshot(const std::filesystem::path& file) override {
        if (offscreen_) {
            if (frame_ == 0) return false;
            PaintOffscreen();
            return IMG_SavePNG(target_, file.c_str()) == 0;
        }
        if (!lastFrame_) {
            keepFrame_ = true;  // from the next frame on
            return false;
        }
        return IMG_SavePNG(lastFrame_, file.c_str()) == 0;
    }

    // Loads the image if it has not been tried yet. The size is in image pixels; a missing or
    // unreadable image gives nullopt.
    std::optional<Vec2> SpriteSize(const std::string& path) override {
        const Tex& t = Texture(SpriteId(path));
        if (!t.tex) return std::nullopt;
        return Vec2(static_cast<float>(t.w), static_cast<float>(t.h));
    }

    Vec2 MeasureText(const std::string& text, float size) override {
        return MeasureText(text, size, FontStyle::Regular);
    }
    Vec2 MeasureText(const std::string& text, float size, FontStyle style) override {
        TTF_Font* f = Font(size, style);
        // Without a font or text there is nothing to measure, so the height is estimated at 1.2
        // times the size: 20 gives 24. The width is 0.
        if (!f || text.empty()) return {0, size * 1.2f};
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    Color ReadPixel(int x, int y) override {
        if (offscreen_ && frame_ > 0) PaintOffscreen();
        SDL_Surface* s = offscreen_ ? (frame_ > 0 ? target_ : nullptr) : lastFrame_;
        if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color::clear();
        // Screen y is bottom-up; surface rows are top-down.
        int row = s->h - 1 - y;
        auto* p = static_cast<Uint8*>(s->pixels) + row * s->pitch + x * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }

private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool tried = false;
    };
    struct TextTex {
        SDL_Texture* tex;
        int w, h;
        std::uint64_t lastUsed;  // the picture that last drew it
    };
    struct TextKey {
        std::uint64_t text;
        std::uint32_t size;  // pixels
        std::uint16_t outline;
        std::uint8_t face;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const {
            std::uint64_t h = k.text * 0x9E3779B97F4A7C15ull;
            // The shifts keep the fields apart: face fills bits 0 to 7, outline bits 8 to 23, and
            // size starts at bit 24.
            h ^= (static_cast<std::uint64_t>(k.size) << 24) ^ (static_cast<std::uint64_t>(k.outline) << 8) ^ k.face;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0, outline = 0;
        bool tried = false;  // opened, or looked for in vain
    };

    // Window events after which the picture on screen may be gone or the wrong size.
    static bool Spoils(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
            default: return false;
        }
    }

    // The frame's items into the renderer's target, from the clear on.
    void Paint() {
        ++stats_.pictures;
        if (++pictures_ % 60 == 0) DropUnusedTexts();
        SDL_SetRenderDrawColor(renderer_, ToByte(clear_.r), ToByte(clear_.g), ToByte(clear_.b), 255);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        for (const DrawItem& it : items_) DrawNow(it);
    }
    // Offscreen, the target surface holds the frame once drawn, until the next frame.
    void PaintOffscreen() {
        if (painted_ && paintedAt_ == Resources::DownloadsVersion()) return;
        Paint();
        SDL_RenderPresent(renderer_);
        painted_ = true;
        paintedAt_ = Resources::DownloadsVersion();
    }

    void DrawNow(const DrawItem& it) {
        if (it.clip) {
            SDL_Rect cr = ToSdl(*it.clip);
            SDL_RenderSetClipRect(renderer_, &cr);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        switch (it.kind) {
            case DrawItem::Kind::Rect: DrawRect(it); break;
            case DrawItem::Kind::Sprite: DrawSprite(it); break;
            case DrawItem::Kind::Text: DrawText(it); break;
        }
    }

    // A face of its own for each style (a face's size, outline and slant are its state); the
    // italic ones are slanted by SDL_ttf.
    void OpenFace(FontStyle style) {
        Face& face = fonts_[static_cast<int>(style)];
        face.tried = true;
        const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
        const char* const* candidates = bold ? kBoldFonts : kRegularFonts;
        const std::size_t n = bold ? std::size(kBoldFonts) : std::size(kRegularFonts);
        for (std::size_t i = 0; i < n && !face.font; ++i) {
            face.font = TTF_OpenFont(candidates[i], 32);
            face.size = 32;
        }
        if (face.font && (style == FontStyle::Italic || style == FontStyle::BoldItalic))
            TTF_SetFontStyle(face.font, TTF_STYLE_ITALIC);
    }
    // The regular and bold faces open with the backend; the slanted ones, rarely drawn, when first
    // asked for.
    Face& Opened(FontStyle style) {
        Face& face = fonts_[static_cast<int>(style)];
        if (!face.tried) OpenFace(style);
        return face;
    }

    // The drawing size follows the window (in renderer pixels, which may be more than the
    // window's points on a high-density screen).
    void UpdateOutputSize() {
        int ow = 0, oh = 0;
        // A failed query or an empty size keeps the last good values, so w_ and h_ do not become
        // 0.
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) {
            w_ = ow;
            h_ = oh;
        }
    }

    void SetPos(InputEvents& e, int x, int y) {
        // Window points to renderer pixels, then flip y.
        float lx = static_cast<float>(x), ly = static_cast<float>(y);
        int ww = 0, wh = 0;
        // Example: in a 640x360 window with a 1280x720 output, a click at (320, 90) scales to
        // (640, 180) and is reported as (640, 540) after the flip. Without a window no scaling is
        // applied.
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            lx *= static_cast<float>(w_) / static_cast<float>(ww);
            ly *= static_cast<float>(h_) / static_cast<float>(wh);
        }
        e.hasPosition = true;
        e.position = {lx, static_cast<float>(h_) - ly};
    }

    SDL_Rect ToSdl(const Rect& r) const {
        // SDL wants the top edge: with h_ 720, a rectangle at y 100 and 50 high starts at 720 -
        // 100 - 50 = 570.
        return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(h_ - r.y - r.height)),
                static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
    }
    SDL_FRect ToSdlF(const Rect& r) const { return {r.x, h_ - r.y - r.height, r.width, r.height}; }

    void DrawRect(const DrawItem& it) {
        SDL_SetRenderDrawColor(renderer_, ToByte(it.color.r), ToByte(it.color.g), ToByte(it.color.b),
                               ToByte(it.color.a));
        SDL_FRect r = ToSdlF(it.dst);
        if (it.outline) SDL_RenderDrawRectF(renderer_, &r);
        else SDL_RenderFillRectF(renderer_, &r);
    }

    void DrawSprite(const DrawItem& it) {
        // The reference points into textures_ and holds only until the next Texture call, which
        // may resize the vector.
        const Tex& t = Texture(it.sprite);
        if (!t.tex) {
            DrawPlaceholder(it);
            return;
        }
        // Tint and alpha are stored on the shared texture, so they are set before each draw;
        // otherwise the previous item's colour would remain.
        SDL_SetTextureColorMod(t.tex, ToByte(it.color.r), ToByte(it.color.g), ToByte(it.color.b));
        SDL_SetTextureAlphaMod(t.tex, ToByte(it.color.a));
        if (it.sliced) {
            DrawSliced(it, t);
            return;
        }
        int tw = t.w, th = t.h;
        // uv is counted from the bottom and image rows from the top: for a 64-pixel-high image,
        // uv.y 0.25 with height 0.5 starts at row (1 - 0.25 - 0.5) * 64 = 16. The size is at least
        // one pixel, so a tiny uv still samples something.
        SDL_Rect src{static_cast<int>(it.uv.x * tw), static_cast<int>((1 - it.uv.y - it.uv.height) * th),
                     std::max(1, static_cast<int>(std::lround(it.uv.width * tw))),
                     std::max(1, static_cast<int>(std::lround(it.uv.height * th)))};
        SDL_FRect dst = ToSdlF(it.dst);
        int flip = (it.flipX ? SDL_FLIP_HORIZONTAL : 0) | (it.flipY ? SDL_FLIP_VERTICAL : 0);
        Copy(t.tex, &src, dst, it.rotation, nullptr, flip);
    }

    // Plain copies take the renderer's fast path; only turned or flipped ones need the slow one
    // (the software renderer builds a turned copy of the image for each).
    void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, float rotation, const SDL_FPoint* pivot,
              int flip) {
        // SDL turns clockwise for positive angles; the minus makes positive item rotation
        // counter-clockwise. A null pivot means the centre of dst.
        if (rotation == 0 && flip == 0) SDL_RenderCopyF(renderer_, tex, src, &dst);
        else SDL_RenderCopyExF(renderer_, tex, src, &dst, -rotation, pivot, static_cast<SDL_RendererFlip>(flip));
    }

    // Nine pieces: columns and rows split at the borders in the image and on screen; the corners
    // are `borderScale` screen pixels per image pixel, the rest stretches. Every split falls on a
    // whole pixel, so that neighbouring pieces share their edge: the renderer rounds each piece's
    // rectangle by itself, and split between pixels they would leave a line of background
    // between them. Turned as one about the whole rectangle's centre.
    void DrawSliced(const DrawItem& it, const Tex& t) {
        const SliceBorder& b = it.border;
        float l = std::min(b.left, static_cast<float>(t.w)), r = std::min(b.right, t.w - l);
        float top = std::min(b.top, static_cast<float>(t.h)), bot = std::min(b.bottom, t.h - top);
        SDL_FRect whole = ToSdlF(it.dst);
        float sx[4] = {0, l, t.w - r, static_cast<float>(t.w)};
        float sy[4] = {0, top, t.h - bot, static_cast<float>(t.h)};  // image rows, top down
        float k = it.borderScale;
        float dx[4] = {whole.x, whole.x + l * k, whole.x + whole.w - r * k, whole.x + whole.w};
        float dy[4] = {whole.y, whole.y + top * k, whole.y + whole.h - bot * k, whole.y + whole.h};
        for (int i = 0; i < 4; ++i) {  // rounding keeps the splits in order
            dx[i] = std::round(dx[i]);
            dy[i] = std::round(dy[i]);
        }
        whole = {dx[0], dy[0], dx[3] - dx[0], dy[3] - dy[0]};
        SDL_FPoint centre{whole.w / 2, whole.h / 2};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row]) continue;
                if (dx[col + 1] <= dx[col] || dy[row + 1] <= dy[row]) continue;
                SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]),
                             static_cast<int>(sx[col + 1] - sx[col]), static_cast<int>(sy[row + 1] - sy[row])};
                SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
                SDL_FPoint pivot{centre.x - (dst.x - whole.x), centre.y - (dst.y - whole.y)};
                Copy(t.tex, &src, dst, it.rotation, &pivot, 0);
            }
        }
    }

    void DrawPlaceholder(const DrawItem& it) {
        // A box in a colour derived from the name, an outline, and the name's last part.
        const std::string& path = it.sprite.path();
        // The same path gives the same hash, so a missing sprite keeps its colour from run to run.
        unsigned hash = 2166136261u;
        for (char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        DrawItem box = it;
        box.kind = DrawItem::Kind::Rect;
        // Each channel takes one byte of the hash and lies between 0.3 and about 0.8, which keeps
        // the white outline and label readable.
        box.color = {0.3f + (hash & 0xFF) / 512.0f, 0.3f + ((hash >> 8) & 0xFF) / 512.0f,
                     0.3f + ((hash >> 16) & 0xFF) / 512.0f, 0.85f * it.color.a};
        DrawRect(box);
        box.outline = true;
        box.color = {1, 1, 1, it.color.a};
        DrawRect(box);
        // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
        // becomes the label.
        std::string label = path.substr(path.find_last_of('/') + 1);
        if (label.empty() || it.dst.height < 8) return;
        // The label is kept per sprite id and rebuilt only when it differs, so a steady
        // placeholder makes no new TextRef.
        auto& ref = placeholderLabels_[it.sprite.id()];
        if (ref.str() != label) ref = TextRef(label);
        DrawItem text = it;
        text.kind = DrawItem::Kind::Text;
        text.text = ref.id();
        text.effect = TextEffect::None;
        // A box 50 high gives size 15; one 20 high would give 6 and is raised to 8, one 200 high
        // would give 60 and is held at 28.
        text.fontSize = std::clamp(it.dst.height * 0.3f, 8.0f, 28.0f);
        text.align = 1;
        text.color = {1, 1, 1, it.color.a};
        Vec2 m = MeasureText(label, text.fontSize);
        text.dst = {it.dst.x, it.dst.y + (it.dst.height - m.y) / 2, it.dst.width, m.y};
        DrawText(text);
    }

    void DrawText(const DrawItem& it) {
        if (it.text.empty()) return;
        int outline = it.effect == TextEffect::Outline
                          ? std::clamp(static_cast<int>(std::lround(it.effectDistance.x)), 1, 16)
                          : 0;
        const TextTex* body = TextTexture(it, 0);
        if (!body) return;
        float x = it.dst.x;
        if (it.align == 1) x = it.dst.x + (it.dst.width - body->w) / 2;
        else if (it.align == 2) x = it.dst.x + it.dst.width - body->w;
        float y = it.dst.y + (it.dst.height - body->h) / 2;
        // Top-left of the body in SDL's top-down pixels.
        float left = x, top = h_ - y - body->h;
        SDL_FPoint centre{body->w / 2.0f, body->h / 2.0f};
        auto blit = [&](const TextTex& t, Color c, float ox, float oy) {
            SDL_SetTextureColorMod(t.tex, ToByte(c.r), ToByte(c.g), ToByte(c.b));
            SDL_SetTextureAlphaMod(t.tex, ToByte(c.a));
            SDL_FRect dst{left + ox, top + oy, static_cast<float>(t.w), static_cast<float>(t.h)};
            SDL_FPoint pivot{centre.x - ox, centre.y - oy};
            Copy(t.tex, nullptr, dst, it.rotation, &pivot, 0);
        };
        const Color& ec = it.effectColor;
        if (it.effect == TextEffect::Shadow) {
            blit(*body, ec, it.effectDistance.x, it.effectDistance.y);
        } else if (outline > 0) {
            if (const TextTex* o = TextTexture(it, outline))
                blit(*o, ec, -static_cast<float>(outline), -static_cast<float>(outline));
        }
        blit(*body, it.color, 0, 0);
    }

    // The white texture of an item's text (outlined by `outline` pixels), rendered on first use.
    const TextTex* TextTexture(const DrawItem& it, int outline) {
        int px = std::clamp(static_cast<int>(std::lround(it.fontSize)), 4, 256);
        TextKey key{it.text.value(), static_cast<std::uint32_t>(px), static_cast<std::uint16_t>(outline),
                    static_cast<std::uint8_t>(it.fontStyle)};
        auto found = texts_.find(key);
        if (found == texts_.end()) {
            const std::string& str = it.text.str();
            if (str.empty()) return nullptr;
            Face* face = FaceFor(it.fontStyle, static_cast<float>(px));
            if (!face) return nullptr;
            if (face->outline != outline) {
                TTF_SetFontOutline(face->font, outline);
                face->outline = outline;
            }
            SDL_Surface* s = TTF_RenderUTF8_Blended(face->font, str.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) return nullptr;
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
            TextTex tt{t, s->w, s->h, pictures_};
            SDL_FreeSurface(s);
            if (!t) return nullptr;
            ++stats_.textUploads;
            found = texts_.emplace(key, tt).first;
        }
        found->second.lastUsed = pictures_;
        return &found->second;
    }

    void DropUnusedTexts() {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (pictures_ - it->second.lastUsed > kTextKeepPictures) {
                SDL_DestroyTexture(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The face of a style set to a pixel size (and no outline); nullptr without fonts.
    Face* FaceFor(FontStyle style, float size) {
        // Without a bold face, bold text uses the regular one (slanted when it is italic).
        Face* face = &Opened(style);
        if (!face->font && style == FontStyle::BoldItalic) face = &Opened(FontStyle::Italic);
        if (!face->font) face = &fonts_[0];
        if (!face->font) return nullptr;
        int px = std::clamp(static_cast<int>(std::lround(size)), 4, 256);
        if (face->size != px) {
            TTF_SetFontSize(face->font, px);
            face->size = px;
        }
        return face;
    }

    // For measuring: the outline is reset to 0, because SDL_ttf would otherwise add the margin
    // left by an outlined text to the result.
    TTF_Font* Font(float size, FontStyle style) {
        Face* face = FaceFor(style, size);
        if (!face) return nullptr;
        if (face->outline != 0) {
            TTF_SetFontOutline(face->font, 0);
            face->outline = 0;
        }
        return face->font;
    }

    const Tex& Texture(SpriteId sprite) {
        Resources::ForgetDownloadChanges(texturesAt_, [this](const std::string& changed) { ForgetTexture(changed); });
        std::uint32_t id = sprite.id();
        if (id >= textures_.size()) textures_.resize(std::max<std::size_t>(id + 1, textures_.size() * 2));
        Tex& t = textures_[id];
        if (t.tried) return t;
        t.tried = true;
        if (id == 0) return t;
        if (auto file = Resources::Locate(sprite.path(), ResourceKind::Sprite)) {
            t.tex = IMG_LoadTexture(renderer_, file->c_str());
            if (t.tex) {
                SDL_QueryTexture(t.tex, nullptr, nullptr, &t.w, &t.h);
                ++stats_.textureLoads;
            }
        }
        return t;
    }
    // Drops the texture of an image whose downloaded file changed: it loads again when next drawn.
    void ForgetTexture(const std::string& path) {
        const SpriteId sprite = SpriteId::Find(path);
        if (sprite.empty() || sprite.id() >= textures_.size()) return;
        Tex& t = textures_[sprite.id()];
        if (t.tex) SDL_DestroyTexture(t.tex);
        t = {};
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* lastFrame_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen drawing target
    bool offscreen_ = false, keepFrame_ = false, pressed_ = false;
    // The frame being drawn: its clear colour and items; offscreen, their texts; in a window, their hash.
    Color clear_;
    std::vector<DrawItem> items_;
    std::vector<TextRef> held_;
    FrameHash hash_;
    bool painted_ = false;                      // offscreen: the target holds this frame
    bool presented_ = false, damaged_ = false;  // window: a picture shows; it may be spoilt
    std::uint64_t presentedHash_ = 0;
    std::uint32_t presentedAt_ = 0, paintedAt_ = 0;  // downloads versions the picture was drawn at
    int w_ = 1280, h_ = 720;
    std::uint64_t frame_ = 0;
    std::uint64_t pictures_ = 0;  // pictures made: text textures age by these, not by frames
    FrameStats stats_;
    Face fonts_[kFaces];
    std::vector<Tex> textures_;     // by SpriteId
    std::uint32_t texturesAt_ = 0;  // the downloads version the textures were checked against
    std::unordered_map<TextKey, TextTex, TextKeyHash> texts_;
    std::unordered_map<std::uint32_t, TextRef> placeholderLabels_;
};

}  // namespace

// Gives the caller sole ownership of an opened backend, or nullptr with the reason in error. In
// the failing case the half-opened object is destroyed on return, which releases what Open had
// created.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->Open(options, error)) return nullptr;
    return b;
}

}  // namespace engine
