#pragma once
// Building blocks of the menu's scene layout and cell templates: images, labels and pressable
// buttons on objects of the UI layer (game::Node), in the UI root's design pixels (1280 x 720,
// origin at the screen centre). Every sprite named here is drawn by the art tool's menus section.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace engine::ui {
class Sprite;
class Texture;
class Label;
class Panel;
class RectTransform;
}  // namespace engine::ui

namespace game::menus {

// Sprites of the menu's own frames, tabs and icons, and the shared ones it uses.
namespace art {
inline constexpr const char* kBackdrop = "Textures/UI/Menu/Backdrop";
inline constexpr const char* kTopBar = "Textures/UI/Menu/TopBar";
inline constexpr const char* kMap = "Textures/UI/Menu/Map";
inline constexpr const char* kTab = "Textures/UI/Menu/Tab";
inline constexpr const char* kButtonRound = "Textures/UI/Menu/ButtonRound";
inline constexpr const char* kRow = "Textures/UI/Menu/Row";
inline constexpr const char* kCardFrame = "Textures/UI/Menu/CardFrame";
inline constexpr const char* kPanel = "Textures/UI/Common/Panel";
inline constexpr const char* kInset = "Textures/UI/Common/Panel_Inner";
inline constexpr const char* kPill = "Textures/UI/Common/Counter";
inline constexpr const char* kButtonGreen = "Textures/UI/Common/Button_Green";
inline constexpr const char* kButtonBlue = "Textures/UI/Common/Button_Blue";
inline constexpr const char* kButtonBack = "Textures/UI/Common/Button_Back";
inline constexpr const char* kButtonPlus = "Textures/UI/Common/Button_Plus";
inline constexpr const char* kButtonSettings = "Textures/UI/Common/Button_Settings";
inline constexpr const char* kBarBack = "Textures/UI/Common/Bar_Back";
inline constexpr const char* kBarFill = "Textures/UI/Common/Bar_Fill_Green";
inline constexpr const char* kStar = "Textures/UI/Common/Icon_Star";
inline constexpr const char* kGem = "Textures/UI/Common/Icon_Gem";
inline constexpr const char* kEnergy = "Textures/UI/Common/Icon_Energy";
inline constexpr const char* kLock = "Textures/UI/Common/Icon_Lock";
inline std::string Icon(const std::string& name) { return "Textures/UI/Menu/Icons/" + name; }
}  // namespace art

// Colours of the menu's text.
inline constexpr engine::Color kInk{0.25f, 0.16f, 0.10f, 1};      // dark brown on light frames
inline constexpr engine::Color kCream{1.0f, 0.97f, 0.88f, 1};     // light text on dark parts
inline constexpr engine::Color kOutline{0.20f, 0.11f, 0.05f, 1};  // outline of light text
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.30f, 1};

// A clipping-free ui::Panel of `depth` on `go`.
engine::ui::Panel* AddPanel(engine::GameObject* go, int depth);
engine::ui::Sprite* AddSprite(engine::GameObject* go, const std::string& path, float w, float h, int depth = 0);
engine::ui::Texture* AddTexture(engine::GameObject* go, const std::string& path, float w, float h, int depth = 0);
// A label; `outlined` gives light text a dark outline (titles, counters on buttons).
engine::ui::Label* AddLabel(engine::GameObject* go, const std::string& text, float size, engine::Color color,
                            int depth = 5, bool outlined = false, bool bold = false);
// A child with a label (name, text, position).
engine::ui::Label* LabelAt(engine::GameObject* parent, const std::string& name, const std::string& text,
                           engine::Vec2 at, float size, engine::Color color, int depth = 5, bool outlined = false,
                           bool bold = false);
// A counter's pill, `width` x 52, with its icon at the left end; the caller adds the value.
engine::GameObject* CounterPill(engine::GameObject* parent, const std::string& name, engine::Vec2 at, float width,
                                const std::string& icon);
// Makes `go` pressable: a collider of w x h and a ui::Button running `onClick`.
void MakeButton(engine::GameObject* go, float w, float h, std::function<void()> onClick);

// Stretches `go` over its parent's rectangle (the real screen directly under the UI root),
// `bleed` beyond each edge.
engine::ui::RectTransform* Stretch(engine::GameObject* go, float bleed = 0);
// Pins `go` to the point `anchor` (0..1 across its parent's rectangle) at `offset` from it; its
// children keep their own positions relative to it.
engine::ui::RectTransform* Pin(engine::GameObject* go, engine::Vec2 anchor, engine::Vec2 offset);

}  // namespace game::menus
