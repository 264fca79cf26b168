#pragma once
// The small dialogs around the game: privacy consent and player name (the first run), rating,
// settings, quit, the one-line message box and the unit and skill unlock announcements. Each
// is a DialogController opened by name on the dialog stack; RegisterServiceDialogTemplates
// registers their templates under "Prefabs/UI/Dialogs/<name>".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class InputField;
class Label;
class Texture;
}  // namespace engine::ui

namespace game {

void RegisterServiceDialogTemplates();

// The checks of a chosen name, in order; the first that fails gives its message box text,
// nothing when the name may be stored. `trimmed` has its surrounding white space removed.
std::string TrimName(const std::string& name);
std::optional<std::string> CheckPlayerName(const std::string& trimmed);
// Longest name: each character from U+4E00 to U+9FBB counts 2, every other one 1.
constexpr int kMaxNameLength = 16;

class PlayerNameDialog : public DialogController {
public:
    engine::Ref<engine::ui::InputField> input;
    engine::Ref<engine::GameObject> yesBtn;
    engine::Ref<engine::GameObject> loading;

    void AssignObjects() override;
    void OnAwake() override { isAutoPlaySound = false; }
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;
    void SetStata(bool isNormal);
    void YesButton_OnClick();
    // Sends the name to the user service ("/api/user") and waits for its reply: a code-0 reply
    // stores the name and closes the dialog with the opener's continuation; any other code, no
    // reply or a failed request restores the dialog and shows "服务器连接失败，请重试".
    // No control calls it: the Yes button keeps the name on the device.
    void UploadPlayerName(const std::string& playerName);
};

class PrivacyDialog : public DialogController {
public:
    void OnAwake() override { isAutoPlaySound = false; }
    void YesButton_OnClick();
    void NoButton_OnClick();
    void PrivacyButton_OnClick();
};

class RatingDialog : public DialogController {
public:
    void OnAwake() override { isAutoPlaySound = false; }
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;
    void YesButton_OnClick();
};

class SettingDialog : public DialogController {
public:
    engine::Ref<engine::ui::Label> versionInfo;
    void AssignObjects() override;
    void OnAwake() override { isAutoPlaySound = false; }
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;
    void WebsiteBtn_OnClick();
    void QQGroupBtn_OnClick();
    // "《<product>》", the studio line and "V<version>", one per line.
    static std::string VersionText();
};

class ExitGameDialog : public DialogController {
public:
    void Button_Onclick(engine::GameObject* go);
};

class MessageBoxDialog : public DialogController {
public:
    engine::Ref<engine::ui::Label> msgText;
    engine::Ref<engine::ui::Label> yesBtnText;
    void AssignObjects() override;
    void OnAwake() override { isAutoPlaySound = false; }
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;
    void YesButton_OnClick() { Close(); }
    void NoButton_OnClick() { Close(); }
};

// The unit and skill announcements differ only in their log word and picture path.
class UnlockDialog : public DialogController {
public:
    engine::Ref<engine::ui::Texture> picture;
    void OnAwake() override { isAutoPlaySound = false; }
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;

protected:
    virtual const char* LogWord() const = 0;
    virtual std::string PicturePath(const std::string& id) const = 0;
};

class NewUnitUnlockDialog : public UnlockDialog {
public:
    void AssignObjects() override;
    static std::string CardPath(const std::string& id) { return "Textures/Characters/Units/Unit_" + id + "/Card"; }

protected:
    const char* LogWord() const override { return "UnitUnlock "; }
    std::string PicturePath(const std::string& id) const override { return CardPath(id); }
};

class NewSkillUnlockDialog : public UnlockDialog {
public:
    void AssignObjects() override;
    static std::string CardPath(const std::string& id) {
        return "Textures/Skills/Skill_" + id + "/Skill_" + id + "_Card";
    }

protected:
    const char* LogWord() const override { return "SkillUnlock "; }
    std::string PicturePath(const std::string& id) const override { return CardPath(id); }
};

// On the menu: the back key (Escape), when no dialog is open, goes first to `backFirst` (the
// open panel's own way back); only when that takes nothing does it ask the quit dialog.
class ExitGameOnBack : public engine::Component {
public:
    // Returns true when it took the key (an empty one takes nothing).
    std::function<bool()> backFirst;

    void Update() override;
};

}  // namespace game
