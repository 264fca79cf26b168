#pragma once
// "ExchangeDialog": the player types a redeem code; the exchange service answers with gems or
// stars. A reply changes the wallet only when it echoes the device's identifier and the code
// sent, names gems (1) or stars (2), and gives an amount from 1 up to the setting
// "ExchangeMaxAmount"; every other outcome shows "兑换失败!" and closes the dialog.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Task.h"
#include "game/shell/WebRecords.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class InputField;
}

namespace game {

void RegisterExchangeTemplates();

class ExchangeDialog : public DialogController {
public:
    static constexpr int kDefaultMaxAmount = 10000;

    engine::Ref<engine::ui::InputField> input;  // "InputField"
    engine::Ref<engine::GameObject> yesButton;  // "Button_Yes"
    engine::Ref<engine::GameObject> noButton;   // "Button_No"

    bool isExchanging() const { return _isExchanging; }
    // Entering the exchanging state disables both buttons; it lasts until the reply closes the dialog.
    void SetExchanging(bool value);

    void AssignObjects() override;
    void OnAwake() override { isAutoPlaySound = false; }
    void YesButton_OnClick();
    void NoButton_OnClick();
    // Posts the code; the reply (or its absence) is handled on the main thread.
    void Exchange(const std::string& exchangeCode);

    // True when `reply` may change the wallet for `code` sent by `uid`.
    static bool IsAcceptable(const ExchangeResponse& reply, const std::string& uid, const std::string& code);
    static int MaxAmount();

private:
    void OnReply(const std::optional<ExchangeResponse>& reply, const std::string& code);
    bool _isExchanging = false;
    engine::Task<std::optional<ExchangeResponse>> request_;
};

}  // namespace game
