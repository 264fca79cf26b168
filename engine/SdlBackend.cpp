// The SDL backend: a real window (or SDL's offscreen driver) drawing sprites, placeholders and
// text with SDL_Renderer, SDL2_image and SDL2_ttf.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace engine {
namespace {

const char* kFontCandidates[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

class SdlBackend : public Backend {
public:
    ~SdlBackend() override {
        for (auto& [k, t] : textures_)
            if (t) SDL_DestroyTexture(t);
        for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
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
        for (const char* f : kFontCandidates) {
            if (SDL_RWops* rw = SDL_RWFromFile(f, "rb")) {
                SDL_RWclose(rw);
                fontPath_ = f;
                break;
            }
        }
        if (fontPath_.empty()) Log::Warning("no font found: text is not drawn");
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
                    break;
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
        SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
    }

    void Draw(const DrawItem& it) override {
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

    void EndFrame() override {
        if (lastFrame_) SDL_FreeSurface(lastFrame_);
        lastFrame_ = nullptr;
        if (offscreen_ || keepFrame_) {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            lastFrame_ = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ABGR8888);
            if (lastFrame_ &&
                SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, lastFrame_->pixels, lastFrame_->pitch) != 0) {
                SDL_FreeSurface(lastFrame_);
                lastFrame_ = nullptr;
            }
        }
        SDL_RenderPresent(renderer_);
    }

    bool SaveScreenshot(const std::filesystem::path& file) override {
        if (!lastFrame_) {
            keepFrame_ = true;  // from the next frame on
            return false;
        }
        return IMG_SavePNG(lastFrame_, file.c_str()) == 0;
    }

    std::optional<Vec2> SpriteSize(const std::string& path) override {
        SDL_Texture* t = Texture(path);
        if (!t) return std::nullopt;
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return Vec2(static_cast<float>(w), static_cast<float>(h));
    }

    Vec2 MeasureText(const std::string& text, float size) override {
        TTF_Font* f = Font(size);
        if (!f || text.empty()) return {0, size * 1.2f};
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    Color ReadPixel(int x, int y) override {
        if (!lastFrame_ || x < 0 || y < 0 || x >= lastFrame_->w || y >= lastFrame_->h) return Color::clear();
        // Screen y is bottom-up; surface rows are top-down.
        int row = lastFrame_->h - 1 - y;
        auto* p = static_cast<Uint8*>(lastFrame_->pixels) + row * lastFrame_->pitch + x * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }

private:
    struct TextTex {
        SDL_Texture* tex;
        int w, h;
    };

    // The drawing size follows the window (in renderer pixels, which may be more than the
    // window's points on a high-density screen).
    void UpdateOutputSize() {
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) {
            w_ = ow;
            h_ = oh;
        }
    }

    void SetPos(InputEvents& e, int x, int y) {
        // Window points to renderer pixels, then flip y.
        float lx = static_cast<float>(x), ly = static_cast<float>(y);
        int ww = 0, wh = 0;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            lx *= static_cast<float>(w_) / static_cast<float>(ww);
            ly *= static_cast<float>(h_) / static_cast<float>(wh);
        }
        e.hasPosition = true;
        e.position = {lx, static_cast<float>(h_) - ly};
    }

    SDL_Rect ToSdl(const Rect& r) const {
        return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(h_ - r.y - r.height)),
                static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
    }
    SDL_FRect ToSdlF(const Rect& r) const { return {r.x, h_ - r.y - r.height, r.width, r.height}; }

    void DrawRect(const DrawItem& it) {
        SDL_SetRenderDrawColor(renderer_, ToByte(it.color.r), ToByte(it.color.g), ToByte(it.color.b), ToByte(it.color.a));
        SDL_FRect r = ToSdlF(it.dst);
        if (it.outline) SDL_RenderDrawRectF(renderer_, &r);
        else SDL_RenderFillRectF(renderer_, &r);
    }

    void DrawSprite(const DrawItem& it) {
        SDL_Texture* t = Texture(it.sprite);
        if (!t) {
            DrawPlaceholder(it);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        SDL_Rect src{static_cast<int>(it.uv.x * tw), static_cast<int>((1 - it.uv.y - it.uv.height) * th),
                     std::max(1, static_cast<int>(std::lround(it.uv.width * tw))),
                     std::max(1, static_cast<int>(std::lround(it.uv.height * th)))};
        SDL_SetTextureColorMod(t, ToByte(it.color.r), ToByte(it.color.g), ToByte(it.color.b));
        SDL_SetTextureAlphaMod(t, ToByte(it.color.a));
        SDL_FRect dst = ToSdlF(it.dst);
        int flip = (it.flipX ? SDL_FLIP_HORIZONTAL : 0) | (it.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, t, &src, &dst, -it.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
    }

    void DrawPlaceholder(const DrawItem& it) {
        // A box in a colour derived from the name, an outline, and the name's last part.
        unsigned hash = 2166136261u;
        for (char c : it.sprite) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        DrawItem box = it;
        box.kind = DrawItem::Kind::Rect;
        box.color = {0.3f + (hash & 0xFF) / 512.0f, 0.3f + ((hash >> 8) & 0xFF) / 512.0f,
                     0.3f + ((hash >> 16) & 0xFF) / 512.0f, 0.85f * it.color.a};
        DrawRect(box);
        box.outline = true;
        box.color = {1, 1, 1, it.color.a};
        DrawRect(box);
        std::string label = it.sprite.substr(it.sprite.find_last_of('/') + 1);
        if (label.empty() || it.dst.height < 8) return;
        DrawItem text = it;
        text.kind = DrawItem::Kind::Text;
        text.text = label;
        text.fontSize = std::clamp(it.dst.height * 0.3f, 8.0f, 28.0f);
        text.align = 1;
        text.color = {1, 1, 1, it.color.a};
        Vec2 m = MeasureText(label, text.fontSize);
        text.dst = {it.dst.x, it.dst.y + (it.dst.height - m.y) / 2, it.dst.width, m.y};
        DrawText(text);
    }

    void DrawText(const DrawItem& it) {
        if (it.text.empty()) return;
        TTF_Font* f = Font(it.fontSize);
        if (!f) return;
        std::string key = std::to_string(static_cast<int>(std::lround(it.fontSize))) + "|" + it.text;
        auto found = texts_.find(key);
        if (found == texts_.end()) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, it.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) return;
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
            TextTex tt{t, s->w, s->h};
            SDL_FreeSurface(s);
            if (!t) return;
            if (texts_.size() > 512) {
                for (auto& [k, v] : texts_) SDL_DestroyTexture(v.tex);
                texts_.clear();
            }
            found = texts_.emplace(key, tt).first;
        }
        auto& tt = found->second;
        SDL_SetTextureColorMod(tt.tex, ToByte(it.color.r), ToByte(it.color.g), ToByte(it.color.b));
        SDL_SetTextureAlphaMod(tt.tex, ToByte(it.color.a));
        float x = it.dst.x;
        if (it.align == 1) x = it.dst.x + (it.dst.width - tt.w) / 2;
        else if (it.align == 2) x = it.dst.x + it.dst.width - tt.w;
        float y = it.dst.y + (it.dst.height - tt.h) / 2;
        SDL_FRect dst{x, h_ - y - tt.h, static_cast<float>(tt.w), static_cast<float>(tt.h)};
        SDL_RenderCopyExF(renderer_, tt.tex, nullptr, &dst, -it.rotation, nullptr, SDL_FLIP_NONE);
    }

    TTF_Font* Font(float size) {
        if (fontPath_.empty()) return nullptr;
        int px = std::clamp(static_cast<int>(std::lround(size)), 4, 256);
        auto it = fonts_.find(px);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), px);
        fonts_[px] = f;
        return f;
    }

    SDL_Texture* Texture(const std::string& path) {
        auto it = textures_.find(path);
        if (it != textures_.end()) return it->second;
        SDL_Texture* t = nullptr;
        if (!path.empty()) {
            if (auto file = Resources::Locate(path, ResourceKind::Sprite)) t = IMG_LoadTexture(renderer_, file->c_str());
        }
        textures_[path] = t;
        return t;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* lastFrame_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen drawing target
    bool offscreen_ = false, keepFrame_ = false, pressed_ = false;
    int w_ = 1280, h_ = 720;
    std::string fontPath_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::unordered_map<std::string, TextTex> texts_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->Open(options, error)) return nullptr;
    return b;
}

}  // namespace engine
