/*
 * Sends a redeem code typed by the player to the exchange service and pays out the gems or stars
 * it answers with. A press on the yes button locks the dialog and posts the code; the completion
 * callback turns a failed request into an empty reply and hands it to OnReply, which pays or
 * refuses and closes the dialog either way. The _isExchanging flag is set before the post and is
 * not cleared here afterwards, so one dialog sends at most one code through its button. The lower
 * part builds the dialog's template and registers it under its resource path.
 */
#include "game/menus/ExchangeDialog.h"

#include <charconv>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "framework/core/QezHttpNetClient.h"
#include "game/menus/MenuCommon.h"
#include "game/shell/DialogKit.h"
#include "game/menus/RewardDialogs.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/Master.h"
#include "game/shell/Models.h"
#include "game/shell/Nodes.h"
#include "game/shell/PlayerData.h"
#include "game/shell/ServiceDialogs.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;

namespace {
// Shown both for a missing reply and for a refused one; the difference goes to the log alone.
constexpr const char* kFailed = "兑换失败!";

void MenuMessage(const std::string& text) {
    if (Master::IsLive(Master::UIMenu)) Master::UIMenu->MessageBox(text);
}

// Switches the button and its collider together, and skips whichever of the two is absent.
void SetButtonOn(const engine::Ref<GameObject>& button, bool on) {
    if (!button) return;
    if (auto* b = button->GetComponent<ui::Button>()) b->SetEnabled(on);
    if (auto* c = button->GetComponent<ui::Collider>()) c->SetEnabled(on);
}
}  // namespace

// The whole text must be a number of at least 1. "500" gives 500, while an empty text, "500x", "0"
// or a number too large for int gives the default of 10000.
int ExchangeDialog::MaxAmount() {
    const std::string text = engine::Settings::Get("ExchangeMaxAmount");
    int value = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (err != std::errc() || end != text.data() + text.size() || value < 1) return kDefaultMaxAmount;
    return value;
}

// The identifier and code must match exactly, and both ends of the amount range are allowed: with
// the default limit 10000 passes and 10001 does not.
bool ExchangeDialog::IsAcceptable(const ExchangeResponse& reply, const std::string& uid, const std::string& code) {
    if (reply.uid != uid || reply.exchange_code != code) return false;
    if (reply.exchange_type != 1 && reply.exchange_type != 2) return false;
    return reply.exchange_amount >= 1 && reply.exchange_amount <= MaxAmount();
}

void ExchangeDialog::AssignObjects() {
    input = Master::ChildRef<ui::InputField>(gameObject(), "InputField");
    yesButton = Master::ChildRef(gameObject(), "Button_Yes");
    noButton = Master::ChildRef(gameObject(), "Button_No");
}

void ExchangeDialog::SetExchanging(bool value) {
    _isExchanging = value;
    SetButtonOn(yesButton, !value);
    SetButtonOn(noButton, !value);
}

void ExchangeDialog::YesButton_OnClick() {
    if (_isExchanging) return;  // one code per dialog
    const std::string code = input ? input->value() : std::string();
    // Trimming serves the blank test only; the code is sent as typed, spaces included. A blank
    // entry returns before the buttons are locked, so the player can try again.
    if (TrimName(code).empty()) {
        MenuMessage("兑换码不能为空");
        return;
    }
    SetExchanging(true);
    Exchange(code);
}

void ExchangeDialog::NoButton_OnClick() {
    // While a request is out the dialog cannot be dismissed with this button, so the reply still
    // finds it open.
    if (_isExchanging) return;
    Close();
}

void ExchangeDialog::Exchange(const std::string& exchangeCode) {
    ExchangeRequest body{engine::Application::deviceUniqueIdentifier(), exchangeCode};
    request_ = framework::QezHttpNetClient::Inst()->Post<ExchangeRequest, ExchangeResponse>(ExchangeServiceUrl(), body);
    auto self = engine::Ref<ExchangeDialog>::From(this);
    // The callback keeps its own handle to the task and so does not need the dialog's member to
    // read the result.
    auto task = request_;
    request_.OnComplete([self, task, exchangeCode] {
        // The dialog may have been destroyed while the request was out; the reply is then dropped
        // and nothing is paid.
        if (!self || self->destroyPending()) return;
        std::optional<ExchangeResponse> reply;
        // Result throws when the request failed. Catching it here leaves reply empty, which
        // OnReply treats as a failure.
        try {
            reply = task.Result();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("exchange request failed: ") + e.what());
        }
        self->OnReply(reply, exchangeCode);
    });
}

void ExchangeDialog::OnReply(const std::optional<ExchangeResponse>& reply, const std::string& code) {
    const std::string uid = engine::Application::deviceUniqueIdentifier();
    // The empty case is tested first because IsAcceptable needs a reply to look at.
    if (!reply || !IsAcceptable(*reply, uid, code)) {
        if (reply) engine::Log::Warning("exchange reply refused");
        MenuMessage(kFailed);
        Close();
        return;
    }
    const int amount = reply->exchange_amount;
    const int type = reply->exchange_type;
    if (StatsController* stats = Master::Stats.get()) {
        // IsAcceptable has let through types 1 and 2 only, so the else branch means stars.
        if (type == 1) stats->SetGem(stats->Gem() + amount);
        else stats->SetStar(stats->Star() + amount);
    }
    // The callback captures plain values and not the dialog, so it does not depend on the dialog
    // still existing. An amount of 50 gems becomes {"50", "0", "1"} and 50 stars {"0", "50", "2"}.
    Close([type, amount] {
        if (type == 1) ShowGotRewardDialog({std::to_string(amount), "0", "1"});
        else ShowGotRewardDialog({"0", std::to_string(amount), "2"});
    });
}

// ------------------------------------------------------------------ template

namespace {

// The names "InputField", "Button_Yes" and "Button_No" are the ones AssignObjects searches for, so
// they must change in both places together.
GameObject* BuildExchange() {
    GameObject* go = MakeDialogShell(UIController::Dialog::ListDialogs::ExchangeDialog, 760, 460, 50, {true, false});
    SetDialogTitle(go, "兑换码");
    dialogkit::Text(go, "Hint", "输入兑换码领取钻石或星星", 30, {0, 70, 0});
    GameObject* field = Node("InputField", go, ui::kUILayer, {0, -10, 0});
    auto* box = field->AddComponent<ui::Sprite>();
    box->SetSprite("Textures/UI/Dialogs/InputBox");
    box->SetDimensions(540, 96);
    box->depth = 1;
    field->AddComponent<ui::Collider>()->FitToWidget();
    ui::Label* text = dialogkit::Text(field, "Text", "", 40, {0, 0, 0});
    // A long code is shrunk to fit the 500-wide label, which sits inside the 540-wide box.
    text->overflow = ui::Label::Overflow::Shrink;
    text->width = 500;
    auto* in = field->AddComponent<ui::InputField>();
    in->label = engine::Ref<ui::Label>::From(text);
    in->defaultText = "点击输入兑换码";
    GameObject* no = MakeButton(go, "Button_No", "取消", ButtonColor::Red, {240, 100}, {-160, -140, 0});
    dialogkit::Bind<ExchangeDialog>(no, go, [](ExchangeDialog& d) { d.NoButton_OnClick(); });
    GameObject* yes = MakeButton(go, "Button_Yes", "兑换", ButtonColor::Green, {240, 100}, {160, -140, 0});
    dialogkit::Bind<ExchangeDialog>(yes, go, [](ExchangeDialog& d) { d.YesButton_OnClick(); });
    go->AddComponent<ExchangeDialog>();
    return go;
}

}  // namespace

// The path ends in the same dialog name that BuildExchange gives to its shell.
void RegisterExchangeTemplates() {
    engine::Resources::RegisterTemplate(
        std::string("Prefabs/UI/Dialogs/") + UIController::Dialog::ListDialogs::ExchangeDialog, BuildExchange);
}

}  // namespace game
