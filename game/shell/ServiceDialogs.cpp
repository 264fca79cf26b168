/*
 * Runs the shell's small dialogs, from the check of a player's name to the button handlers and the
 * builders of the object trees. RegisterServiceDialogTemplates files the builders under paths made
 * from the dialog names. A builder creates children with fixed names, binds buttons to handlers
 * and adds the dialog component; AssignObjects finds the children by those same names, so both
 * sides must change together. The OnOpen overrides run the base class first, then set their own
 * text, sound, picture or state. Master's UI, Audio and Stats are tested with IsLive before use,
 * so a missing service skips only its own effect.
 */
#include "game/shell/DialogKit.h"
#include "game/shell/Nodes.h"
#include "game/shell/ServiceDialogs.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "framework/core/AppConfig.h"
#include "framework/core/BadWordsDetection.h"
#include "framework/core/QezUtils.h"
#include "framework/core/Utf16.h"
#include "game/shell/WebRecords.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"
#include "game/shell/Models.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;

// ------------------------------------------------------------------ names

std::string TrimName(const std::string& name) {
    // The trim works on UTF-16 units rather than UTF-8 bytes, so wide spaces such as U+3000 are
    // one element. Every unit tested is a whole character by itself, so a surrogate pair is never
    // split.
    std::u16string s = framework::Utf8ToUtf16(name);
    auto space = [](char16_t c) {
        return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
               c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0x0085;
    };
    // The range [b, e) shrinks from both ends: "  Ann " starts as 0..6, ends as 2..5 and gives
    // "Ann". For a name of spaces only, the first loop takes b up to e, the second stops at once
    // and the result is empty. Spaces inside the name stay.
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return framework::Utf16ToUtf8(s.substr(b, e - b));
}

// Expects the output of TrimName: a name of spaces passed untrimmed would get past the empty check
// and use up length.
std::optional<std::string> CheckPlayerName(const std::string& trimmed) {
    if (trimmed.empty()) return "名字不可以为空";
    // The limit itself is allowed: eight Chinese characters count 16 and pass, while seven of them
    // plus three letters count 17 and are refused.
    if (framework::QezUtils::GetContentLength(trimmed) > kMaxNameLength) return "名字太长了，请重新输入";
    if (framework::BadWordsDetection::IsExistBadWords(std::string_view(trimmed)))
        return "名字存在不和谐字符，请重新输入";
    return std::nullopt;
}

// ------------------------------------------------------------------ dialogs

void PlayerNameDialog::AssignObjects() {
    input = Master::ChildRef<ui::InputField>(gameObject(), "InputField");
    yesBtn = Master::ChildRef(gameObject(), "Button_Yes");
    loading = Master::ChildRef(gameObject(), "Loading");
}

// Sets the normal state at every opening, so a dialog left waiting for a reply does not come back
// with its button disabled.
void PlayerNameDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    SetStata(true);
}

// Switches between typing (true) and waiting for the server (false). Waiting shows the loading
// line, moves the input up from 64 to 90 and disables the Yes button, which stops a second send.
// The 64 repeats the position BuildPlayerName gives the field.
void PlayerNameDialog::SetStata(bool isNormal) {
    if (loading) loading->SetActive(!isNormal);
    if (input) input->transform()->SetLocalPosition({0, isNormal ? 64.0f : 90.0f, 0});
    if (yesBtn)
        if (auto* b = yesBtn->GetComponent<ui::Button>()) b->SetEnabled(isNormal);
}

// A refused name leaves the dialog open with the text still in the field, so the player can
// correct it. A missing input reads as an empty name and is refused the same way.
void PlayerNameDialog::YesButton_OnClick() {
    std::string name = TrimName(input ? input->value() : std::string());
    if (auto problem = CheckPlayerName(name)) {
        if (Master::IsLive(Master::UI)) Master::UI->MessageBox(*problem);
        return;
    }
    Models::Inst()->playerData->SetName(name);
    Close();
}

// Sends the name exactly as given; trimming and checking are up to the caller.
void PlayerNameDialog::UploadPlayerName(const std::string& playerName) {
    SetStata(false);
    // The reply can come after the dialog is gone, so the callback holds a Ref instead of a bare
    // `this`, and its own copy of the name, because the parameter is only a reference.
    auto self = engine::Ref<PlayerNameDialog>::From(this);
    PostPlayerName(playerName, [self, playerName](bool ok) {
        // Also covers a dialog already marked for destruction. Such a late reply is dropped whole,
        // so even a successful one does not store the name on the device.
        if (!self || self->destroyPending()) return;
        if (!ok) {
            // Enables the Yes button again before the message appears; without this the dialog
            // would stay in its waiting state.
            self->SetStata(true);
            if (Master::IsLive(Master::UI)) Master::UI->MessageBox("服务器连接失败，请重试");
            return;
        }
        Models::Inst()->playerData->SetName(playerName);
        self->Close();
    });
}

void PrivacyDialog::YesButton_OnClick() {
    engine::Prefs::SetInt("Privacy", 1);
    engine::Prefs::Save();
    Close();
}

// Refusing writes nothing, so the stored "Privacy" value stays as it was.
void PrivacyDialog::NoButton_OnClick() { engine::Application::Quit(); }

void PrivacyDialog::PrivacyButton_OnClick() {
    // The path brings its own leading slash, so the setting must hold scheme and host without one
    // at the end.
    engine::Application::OpenURL(engine::Settings::Get("PrivacyPageHost") + "/apps/Corvane/privacy.html");
}

void RatingDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_specialDialog");
}

// Records the click in the running Stats and in the preferences, and flushes it before leaving for
// the store, so it is kept even if the player does not return. Without a live registry no page
// opens, but the click still counts and the dialog closes.
void RatingDialog::YesButton_OnClick() {
    if (Master::IsLive(Master::Stats)) Master::Stats->isClickedRating = true;
    engine::Prefs::SetInt("isClickedRating", 1);
    engine::Prefs::Save();
    if (Master::IsLive(Master::instance)) {
        Master* m = Master::instance.get();
        // Every platform other than iOS gets the Android link. BuildServices fills both links from
        // the settings.
        engine::Application::OpenURL(m->platform == Master::Platform::iOS ? m->linkiOSStore : m->linkAndroidStore);
    }
    Close();
}

void SettingDialog::AssignObjects() { versionInfo = Master::ChildRef<ui::Label>(gameObject(), "VersionInfo"); }

std::string SettingDialog::VersionText() {
    auto* config = framework::AppConfig::Inst();
    return "《" + config->ProductName() + "》\n" + engine::Settings::Get("StudioLine") + "\nV" + config->VERSION();
}

void SettingDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    if (versionInfo) versionInfo->text = VersionText();
}

void SettingDialog::WebsiteBtn_OnClick() { engine::Application::OpenURL(engine::Settings::Get("MakerWebsite")); }
void SettingDialog::QQGroupBtn_OnClick() { engine::Application::OpenURL(engine::Settings::Get("ChatGroupLink")); }

// Serves both buttons and tells them apart by object name, so renaming "Button_Yes" would turn
// quitting into closing. A null object counts as "no".
void ExitGameDialog::Button_Onclick(GameObject* go) {
    Master::PlaySoundButtonClick();
    if (go && go->name() == "Button_Yes") {
        // The delay leaves the click sound time to be heard; the dialog stays open meanwhile,
        // since this path returns before Close.
        Master::WaitAndDo(1.0f, [] { engine::Application::Quit(); });
        return;
    }
    Close();
}

void MessageBoxDialog::AssignObjects() {
    msgText = Master::ChildRef<ui::Label>(gameObject(), "MsgText");
    yesBtnText = Master::ChildRef<ui::Label>(gameObject(), "YesBtnText");
}

void MessageBoxDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    // Opening without arguments blanks the label, so no earlier message remains.
    if (msgText) msgText->text = args.empty() ? std::string() : args[0];
}

// The first argument is a list of ids joined by '-'. The whole list is logged, but only its first
// id gets a picture.
void UnlockDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    std::string list = args.empty() ? std::string() : args[0];
    engine::Log::Info(LogWord() + list);
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_unlockUnit");
    // For "12-15" find gives 2 and the id is "12", which the unit dialog turns into
    // "Textures/Characters/Units/Unit_12/Card". Without a '-' find gives npos and substr keeps the
    // whole text.
    std::string first = list.substr(0, list.find('-'));
    if (picture) picture->SetMainTexture(PicturePath(first));
}

// "Unit" here and "Skill" below must equal the picture names that the registration passes to
// BuildUnlock.
void NewUnitUnlockDialog::AssignObjects() { picture = Master::ChildRef<ui::Texture>(gameObject(), "Unit"); }
void NewSkillUnlockDialog::AssignObjects() { picture = Master::ChildRef<ui::Texture>(gameObject(), "Skill"); }

void ExitGameOnBack::Update() {
    if (!engine::Input::GetBackKeyDown() || !Master::IsLive(Master::UI)) return;
    // Each entry is tested, not just the list's size: a Ref whose object is gone may still be
    // listed and must not block the key.
    auto& open = UIController::Dialog::listDialogShowing;
    bool any =
        std::any_of(open.begin(), open.end(), [](const engine::Ref<GameObject>& d) { return static_cast<bool>(d); });
    if (any) return;
    // Comes after the dialog test, so a panel does not react to the back key while a dialog covers
    // it.
    if (backFirst && backFirst()) return;
    Master::UI->ShowDialog(UIController::Dialog::ListDialogs::ExitGameDialog, 0.3f);
}

// ------------------------------------------------------------------ templates

namespace {

// Dark violet, about 58, 36, 70 in 0-255 terms; outlines the ribbon text of the unlock dialogs.
constexpr engine::Color kInk{0.227f, 0.141f, 0.275f, 1};
using dialogkit::Bind;
using dialogkit::Picture;
using dialogkit::Text;

GameObject* BuildPlayerName() {
    GameObject* go = MakeDialogShell("PlayerNameDialog", 760, 480, 50, {true, false});
    SetDialogTitle(go, "请输入你的名字");
    GameObject* field = Node("InputField", go, ui::kUILayer, {0, 64, 0});
    auto* box = field->AddComponent<ui::Sprite>();
    box->SetSprite("Textures/UI/Dialogs/InputBox");
    box->SetDimensions(520, 96);
    box->depth = 1;
    // Fitted after SetDimensions, since the touch area takes its size from the widget.
    field->AddComponent<ui::Collider>()->FitToWidget();
    ui::Label* text = Text(field, "Text", "", 40, {0, 0, 0});
    // A long name shrinks to 480, which leaves 20 free on each side of the 520 wide box.
    text->overflow = ui::Label::Overflow::Shrink;
    text->width = 480;
    auto* input = field->AddComponent<ui::InputField>();
    input->label = engine::Ref<ui::Label>::From(text);
    input->defaultText = "点击输入名字";
    // States kMaxNameLength in words (8 x 2 or 16 x 1), so a new limit needs a new text here too.
    Text(go, "Hint", "最多8个汉字或16个字母", 28, {0, -10, 0});
    GameObject* yes = MakeButton(go, "Button_Yes", "确定", ButtonColor::Green, {260, 100}, {0, -120, 0});
    Bind<PlayerNameDialog>(yes, go, [](PlayerNameDialog& d) { d.YesButton_OnClick(); });
    GameObject* loading = Node("Loading", go, ui::kUILayer, {0, -20, 0});
    Text(loading, "LoadingText", "正在连接...", 30, {});
    loading->SetActive(false);
    // Added last, when the children that AssignObjects looks up already exist.
    go->AddComponent<PlayerNameDialog>();
    return go;
}

GameObject* BuildPrivacy() {
    GameObject* go = MakeDialogShell("PrivacyDialog", 860, 520, 50, {true, false});
    SetDialogTitle(go, "用户协议与隐私政策");
    Picture(go, "Shield", "Textures/UI/Dialogs/Shield", {128, 128}, {-300, 60, 0});
    Text(go, "Body",
         "感谢你选择我们的游戏！我们非常重视你的个人信息和隐私保护。请在开始游戏前仔细阅读《隐私政策》，点击“同意”即表"
         "示你已阅读并同意全部条款。",
         30, {70, 60, 0}, 560);
    GameObject* link = MakeButton(go, "Button_Privacy", "查看隐私政策", ButtonColor::Blue, {300, 80}, {0, -70, 0});
    Bind<PrivacyDialog>(link, go, [](PrivacyDialog& d) { d.PrivacyButton_OnClick(); });
    GameObject* no = MakeButton(go, "Button_No", "不同意", ButtonColor::Red, {240, 100}, {-170, -180, 0});
    Bind<PrivacyDialog>(no, go, [](PrivacyDialog& d) { d.NoButton_OnClick(); });
    GameObject* yes = MakeButton(go, "Button_Yes", "同意", ButtonColor::Green, {240, 100}, {170, -180, 0});
    Bind<PrivacyDialog>(yes, go, [](PrivacyDialog& d) { d.YesButton_OnClick(); });
    go->AddComponent<PrivacyDialog>();
    return go;
}

GameObject* BuildRating() {
    GameObject* go = MakeDialogShell("RatingDialog", 760, 460);
    SetDialogTitle(go, "喜欢这个游戏吗？");
    Picture(go, "Stars", "Textures/UI/Dialogs/Stars", {448, 120}, {0, 62, 0});
    Text(go, "Body", "给我们一个五星好评，支持我们做得更好！", 32, {0, -20, 0}, 620);
    GameObject* yes = MakeButton(go, "Button_Yes", "去评价", ButtonColor::Green, {280, 100}, {0, -140, 0});
    Bind<RatingDialog>(yes, go, [](RatingDialog& d) { d.YesButton_OnClick(); });
    go->AddComponent<RatingDialog>();
    return go;
}

GameObject* BuildSetting() {
    GameObject* go = MakeDialogShell("SettingDialog", 760, 500);
    SetDialogTitle(go, "设置");
    // Blank until SettingDialog::OnOpen writes the three version lines.
    ui::Label* version = Text(go, "VersionInfo", "", 32, {0, 70, 0});
    version->lineSpacing = 8;
    GameObject* web = MakeButton(go, "WebsiteBtn", "官方网站", ButtonColor::Blue, {260, 100}, {-150, -140, 0});
    Bind<SettingDialog>(web, go, [](SettingDialog& d) { d.WebsiteBtn_OnClick(); });
    GameObject* group = MakeButton(go, "QQGroupBtn", "加入玩家群", ButtonColor::Orange, {260, 100}, {150, -140, 0});
    Bind<SettingDialog>(group, go, [](SettingDialog& d) { d.QQGroupBtn_OnClick(); });
    go->AddComponent<SettingDialog>();
    return go;
}

GameObject* BuildExit() {
    GameObject* go = MakeDialogShell("ExitGameDialog", 700, 400, 50, {true, false});
    SetDialogTitle(go, "退出游戏");
    Text(go, "Body", "确定要退出游戏吗？", 36, {0, 40, 0});
    GameObject* no = MakeButton(go, "Button_No", "再玩一会", ButtonColor::Orange, {240, 100}, {-150, -100, 0});
    GameObject* yes = MakeButton(go, "Button_Yes", "退出", ButtonColor::Red, {240, 100}, {150, -100, 0});
    for (GameObject* b : {no, yes}) {
        // The handler needs to know which button was pressed, so each binding keeps a Ref to its
        // own button and resolves it at the click.
        auto btn = b->ref();
        Bind<ExitGameDialog>(b, go, [btn](ExitGameDialog& d) { d.Button_Onclick(btn.get()); });
    }
    go->AddComponent<ExitGameDialog>();
    return go;
}

GameObject* BuildMessageBox() {
    GameObject* go = MakeDialogShell("MessageBoxDialog", 700, 380, 60, {true, false});
    SetDialogTitle(go, "提示");
    Text(go, "MsgText", "", 34, {0, 30, 0}, 580);
    GameObject* yes = MakeButton(go, "Button_Yes", "确定", ButtonColor::Green, {240, 100}, {0, -100, 0});
    // Renames the button's caption from "Label" to the name MessageBoxDialog::AssignObjects
    // searches for.
    if (auto* caption = yes->transform()->Find("Label")) caption->gameObject()->SetName("YesBtnText");
    Bind<MessageBoxDialog>(yes, go, [](MessageBoxDialog& d) { d.YesButton_OnClick(); });
    go->AddComponent<MessageBoxDialog>();
    return go;
}

// Shared tree of both unlock dialogs. D is the component to add, and `pictureName` must be the
// child name that D's AssignObjects looks up.
template <class D>
GameObject* BuildUnlock(const char* name, const char* title, const char* pictureName, engine::Vec2 size) {
    GameObject* go = MakeDialogShell(name, 700, 560);
    SetDialogTitle(go, title);
    Picture(go, "Glow", "Textures/UI/Common/Glow", {420, 420}, {0, 10, 0});
    // The path is empty because the picture is known only when UnlockDialog::OnOpen reads the id.
    // Depth 2 lifts it above the glow, and the ribbon text goes above both at 3.
    Picture(go, pictureName, "", size, {0, 20, 0}, true)->depth = 2;
    GameObject* ribbon = Node("Ribbon", go, ui::kUILayer, {0, -170, 0});
    auto* r = ribbon->AddComponent<ui::Sprite>();
    r->SetSprite("Textures/UI/Dialogs/Ribbon");
    r->SetDimensions(520, 100);
    r->depth = 2;
    auto* l = Text(ribbon, "RibbonText", "解锁成功！", 40, {0, 8, 0});
    l->color = engine::Color::white();
    l->effect = engine::TextEffect::Outline;
    l->effectColor = kInk;
    l->effectDistance = {4, 4};
    l->depth = 3;
    go->AddComponent<D>();
    return go;
}

}  // namespace

void RegisterServiceDialogTemplates() {
    using L = UIController::Dialog::ListDialogs;
    // `build` is a plain function pointer, so a lambda passed here cannot capture; the two unlock
    // entries therefore spell out their arguments in the lambda body.
    auto reg = [](const char* name, GameObject* (*build)()) {
        engine::Resources::RegisterTemplate(std::string("Prefabs/UI/Dialogs/") + name, build);
    };
    reg(L::PlayerNameDialog, BuildPlayerName);
    reg(L::PrivacyDialog, BuildPrivacy);
    reg(L::RatingDialog, BuildRating);
    reg(L::SettingDialog, BuildSetting);
    reg(L::ExitGameDialog, BuildExit);
    reg(L::MessageBoxDialog, BuildMessageBox);
    reg(L::NewUnitUnlockDialog, [] {
        return BuildUnlock<NewUnitUnlockDialog>("NewUnitUnlockDialog", "新角色", "Unit", {256, 320});
    });
    reg(L::NewSkillUnlockDialog, [] {
        return BuildUnlock<NewSkillUnlockDialog>("NewSkillUnlockDialog", "新技能", "Skill", {256, 320});
    });
}

}  // namespace game
