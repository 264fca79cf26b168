// The redeem code against a loopback exchange service: paid once, refused replies, a failed and a
// silent host; the records' JSON form.
#include <chrono>
#include <thread>

#include "game/menus/ExchangeDialog.h"
#include "game/menus/RewardDialogs.h"
#include "game/shell/ServiceDialogs.h"
#include "tests/framework/LoopbackServer.h"
#include "tests/game/MenuTestFixture.h"

namespace {

using engine::GameObject;
using game::ExchangeDialog;
using game::Master;
using game::UIController;

// gtest builds a new fixture for each TEST_F, so every test starts with its own server, and
// requests() holds only what that test sent.
class ExchangeDialogTest : public menutest::MenuFixture {
protected:
    loopback::LoopbackServer server;

    // The server is started before its Url is put in the settings, and both settings are in place
    // before a test opens a dialog. The 5000 bound is what the 5000 and 5001 cases below rest on.
    void SetUp() override {
        MenuFixture::SetUp();
        server.Start();
        engine::Settings::Set("ExchangeServiceHost", server.Url(""));
        engine::Settings::Set("ExchangeMaxAmount", "5000");
    }
    // Steps half a second of game time, longer than the 0.3 given to ShowDialog, so callers get a
    // dialog that has finished opening.
    ExchangeDialog* Open() {
        GameObject* d = Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::ExchangeDialog, 0.3f);
        tw.StepSeconds(0.5);
        return d->GetComponent<ExchangeDialog>();
    }
    static std::string Uid() { return engine::Application::deviceUniqueIdentifier(); }
    void Reply(const nlohmann::json& body, int status = 200) {
        server.AnswerText("/api/exchange", body.dump(), status, "application/json");
    }
    // Sends `code` and waits until the dialog is gone.
    void Redeem(ExchangeDialog* d, const std::string& code) {
        // The dialog can be destroyed while the world steps, so the wait goes through a Ref taken
        // before the click. The raw pointer must not be used after Redeem returns.
        engine::Ref<ExchangeDialog> ref = engine::Ref<ExchangeDialog>::From(d);
        d->input->SetValue(code);
        d->YesButton_OnClick();
        // A dialog counts as gone from the moment its destruction is pending, or once the Ref has
        // gone empty. A failed ASSERT leaves only this helper, and the test body carries on with
        // its own checks.
        ASSERT_TRUE(loopback::StepUntil(
            tw, [&] { return !ref || ref->destroyPending(); }, 3000));
        tw.StepSeconds(0.6);
    }
    template <class D>
    static D* Showing() {
        // Searches from the back of the list and skips empty entries and dialogs already on their
        // way out, so a box that was just closed is not taken for an open one.
        for (auto it = UIController::Dialog::listDialogShowing.rbegin();
             it != UIController::Dialog::listDialogShowing.rend(); ++it)
            if (*it && !(*it)->destroyPending())
                if (auto* d = (*it)->GetComponent<D>()) return d;
        return nullptr;
    }
    // Gives an empty string when no message box is showing, so a comparison with the expected text
    // fails instead of reading through null.
    static std::string MessageShown() {
        auto* m = Showing<game::MessageBoxDialog>();
        return m && m->msgText ? m->msgText->text : std::string();
    }
};

TEST_F(ExchangeDialogTest, AnEchoedGemReplyPaysOnceAndConfirmsWithTheGemRow) {
    EnterMenu();
    // The reply must repeat the uid and code of the request to be paid. Type 1 pays gems and type
    // 2 pays stars.
    Reply({{"uid", Uid()}, {"exchange_code", "GIFT-100"}, {"exchange_type", 1}, {"exchange_amount", 100}});
    int gems = stats()->Gem();
    ExchangeDialog* d = Open();
    d->input->SetValue("GIFT-100");
    d->YesButton_OnClick();
    // These checks run before the world is stepped again, so they see the dialog while its request
    // is still unanswered. Redeem would click and wait in one go, which is why it is not used
    // here.
    EXPECT_TRUE(d->isExchanging());
    EXPECT_FALSE(d->yesButton->GetComponent<engine::ui::Collider>()->enabled());
    d->YesButton_OnClick();  // a second tap sends nothing
    d->NoButton_OnClick();   // nor closes the waiting dialog
    engine::Ref<ExchangeDialog> ref = engine::Ref<ExchangeDialog>::From(d);
    ASSERT_TRUE(loopback::StepUntil(
        tw, [&] { return !ref || ref->destroyPending(); }, 3000));
    tw.StepSeconds(0.6);
    EXPECT_EQ(stats()->Gem(), gems + 100);
    auto reqs = server.requests();
    // One recorded request shows that the second tap was ignored. This is an ASSERT because
    // reqs[0] is read next.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, "/api/exchange");
    // Compared as parsed JSON, so neither key order nor spacing matters.
    EXPECT_EQ(nlohmann::json::parse(reqs[0].body), (nlohmann::json{{"uid", Uid()}, {"exchange_code", "GIFT-100"}}));
    auto* got = Showing<game::GotRewardDialog>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->gemValueLabel->text, "100");
    // The label's parent is the whole star row, which stays hidden when only gems were won.
    EXPECT_FALSE(got->starValueLabel->gameObject()->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(ExchangeDialogTest, AStarReplyPaysStars) {
    EnterMenu();
    // The amount equals ExchangeMaxAmount, so this also shows that the bound itself is still paid;
    // 5001 is refused in the next test.
    Reply({{"uid", Uid()}, {"exchange_code", " code "}, {"exchange_type", 2}, {"exchange_amount", 5000}});
    int stars = stats()->Star();
    // The reply echoes the code with both spaces. Had the dialog trimmed it, the echo would not
    // match and nothing would be paid.
    Redeem(Open(), " code ");  // sent as typed
    EXPECT_EQ(stats()->Star(), stars + 5000);
    ASSERT_NE(Showing<game::GotRewardDialog>(), nullptr);
    EXPECT_EQ(Showing<game::GotRewardDialog>()->starValueLabel->text, "5000");
}

TEST_F(ExchangeDialogTest, RefusedRepliesAndFailuresPayNothingAndCloseWithTheFailureText) {
    EnterMenu();
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // The amount is an int here, so the row with 99999999999, beyond the 2147483647 a 32-bit int
    // can hold, has to spell out its JSON by hand.
    auto json = [](std::string uid, std::string code, int type, int amount) {
        return nlohmann::json{
            {"uid", uid}, {"exchange_code", code}, {"exchange_type", type}, {"exchange_amount", amount}}
            .dump();
    };
    // Apart from the non-JSON row, each row spoils one thing in a reply that would otherwise pay.
    // The last has a perfectly good body, so only its status 500 can be the reason for refusal.
    const Case cases[] = {
        {"another uid", json("someone-else", "C1", 1, 100), 200},
        {"another code", json(Uid(), "C2", 1, 100), 200},
        {"unknown type", json(Uid(), "C1", 3, 100), 200},
        {"no amount", json(Uid(), "C1", 1, 0), 200},
        {"negative amount", json(Uid(), "C1", 2, -50), 200},
        {"past the bound", json(Uid(), "C1", 1, 5001), 200},
        {"amount too big for the record",
         R"({"uid":")" + Uid() + R"(","exchange_code":"C1","exchange_type":1,"exchange_amount":99999999999})", 200},
        {"not JSON", "<html>busy</html>", 200},
        {"server error", json(Uid(), "C1", 1, 100), 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.AnswerText("/api/exchange", c.body, c.status, "application/json");
        // The balances are read anew in each round, so a wrong payment is reported under the row
        // that caused it.
        int gems = stats()->Gem(), stars = stats()->Star();
        Redeem(Open(), "C1");
        EXPECT_EQ(stats()->Gem(), gems);
        EXPECT_EQ(stats()->Star(), stars);
        EXPECT_EQ(Showing<game::GotRewardDialog>(), nullptr);
        EXPECT_EQ(MessageShown(), "兑换失败!");
        // The box has to go before the next round, or MessageShown could find this one's text and
        // pass for the wrong reason.
        Showing<game::MessageBoxDialog>()->YesButton_OnClick();
        tw.StepSeconds(0.6);
        EXPECT_EQ(Showing<ExchangeDialog>(), nullptr);
    }
}

TEST_F(ExchangeDialogTest, AnEmptyCodeSendsNothing) {
    EnterMenu();
    ExchangeDialog* d = Open();
    // Codes made only of spaces, tabs or line breaks count as empty, although a code with other
    // characters keeps its outer spaces.
    for (const char* code : {"", "   ", "\t \n"}) {
        d->input->SetValue(code);
        d->YesButton_OnClick();
        tw.StepSeconds(0.5);
        EXPECT_FALSE(d->isExchanging());
        EXPECT_EQ(MessageShown(), "兑换码不能为空");
        Showing<game::MessageBoxDialog>()->YesButton_OnClick();
        tw.StepSeconds(0.6);
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(Showing<ExchangeDialog>(), d);  // still open and usable
}

TEST_F(ExchangeDialogTest, ASlowHostIsWaitedForButASilentOneFailsAfterFiveSeconds) {
    EnterMenu();
    // Holds the reply for 1.5 seconds, well inside the five-second limit, then echoes uid and code
    // from the request so that the dialog accepts it.
    server.Answer("/api/exchange", [](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        auto in = nlohmann::json::parse(req.body);
        res.set_content(nlohmann::json{{"uid", in["uid"]},
                                       {"exchange_code", in["exchange_code"]},
                                       {"exchange_type", 1},
                                       {"exchange_amount", 7}}
                            .dump(),
                        "application/json");
    });
    int gems = stats()->Gem();
    Redeem(Open(), "SLOW");
    EXPECT_EQ(stats()->Gem(), gems + 7);
    Showing<game::GotRewardDialog>()->Close();
    tw.StepSeconds(0.6);

    loopback::SilentHost silent;
    engine::Settings::Set("ExchangeServiceHost", silent.Url(""));
    using clock = std::chrono::steady_clock;
    ExchangeDialog* d = Open();
    engine::Ref<ExchangeDialog> ref = engine::Ref<ExchangeDialog>::From(d);
    d->input->SetValue("NEVER");
    // The limit is measured in real time, not in stepped game time, and a steady clock is not
    // moved by changes to the system time.
    const auto sent = clock::now();
    d->YesButton_OnClick();
    // The eight-second cap ends the loop even if the dialog never gives up; waited is then at
    // least 8 and fails the 6.5 bound below.
    while (ref && !ref->destroyPending() && clock::now() - sent < std::chrono::seconds(8)) {
        tw.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const double waited = std::chrono::duration<double>(clock::now() - sent).count();
    // A little slack below five seconds for timing, and more above it for a slow machine.
    EXPECT_GE(waited, 4.9);
    EXPECT_LE(waited, 6.5);
    tw.StepSeconds(0.6);
    // Still only the 7 gems of the slow reply; the timed-out request added nothing.
    EXPECT_EQ(stats()->Gem(), gems + 7);
    EXPECT_EQ(MessageShown(), "兑换失败!");
}

TEST(WebRecords, JsonFormsUseTheMemberNames) {
    // nlohmann::json keeps object keys sorted, so exchange_code comes before uid although the
    // record is filled in the other order.
    EXPECT_EQ(nlohmann::json(game::ExchangeRequest{"u", "c"}).dump(), R"({"exchange_code":"c","uid":"u"})");
    EXPECT_EQ(nlohmann::json(game::PlayerNameRequest{"u", "名"}).dump(), R"({"name":"名","uid":"u"})");
    EXPECT_EQ(nlohmann::json(game::RankListRequest{"u", "zh"}).dump(), R"({"language":"zh","uid":"u"})");
    // Members that were not set are left out of the JSON rather than written as null.
    EXPECT_EQ(nlohmann::json(game::PlayerDataResponse{}).dump(), "{}");
    auto r = nlohmann::json::parse(R"({"uid":"u","exchange_code":"c","exchange_type":2,"exchange_amount":9})")
                 .get<game::ExchangeResponse>();
    EXPECT_EQ(r.exchange_type, 2);
    EXPECT_EQ(r.exchange_amount, 9);
    EXPECT_EQ(nlohmann::json::parse("{}").get<game::ApiResponse>().code, -1);  // a reply without a code is no success
}

}  // namespace

namespace {

// The name upload against the loopback user service: only a code-0 reply is a success.
TEST(PlayerNameUpload, OnlyACodeZeroReplySucceeds) {
    engine::testing::TestWorld tw;
    loopback::LoopbackServer server;
    server.Start();
    engine::Settings::Set("UserServiceHost", server.Url(""));
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool ok;
    };
    const Case cases[] = {
        {"accepted", R"({"code":0})", 200, true},
        {"refused", R"({"code":3})", 200, false},
        {"no code", R"({})", 200, false},
        {"not JSON", "busy", 200, false},
        {"server error", R"({"code":0})", 503, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.AnswerText("/api/user", c.body, c.status, "application/json");
        // An optional tells a callback that has not run yet from one that ran with false.
        std::optional<bool> result;
        game::PostPlayerName("玩家一号", [&](bool ok) { result = ok; });
        ASSERT_TRUE(loopback::StepUntil(
            tw, [&] { return result.has_value(); }, 2000));
        EXPECT_EQ(*result, c.ok);
    }
    // The server has gathered the requests of all five rounds. Each posted the same name, so
    // looking at the first is enough.
    auto reqs = server.requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs[0].path, "/api/user");
    EXPECT_EQ(nlohmann::json::parse(reqs[0].body),
              (nlohmann::json{{"uid", engine::Application::deviceUniqueIdentifier()}, {"name", "玩家一号"}}));

    // A slow service is waited for.
    server.Answer("/api/user", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        res.set_content(R"({"code":0})", "application/json");
    });
    std::optional<bool> slow;
    game::PostPlayerName("n", [&](bool ok) { slow = ok; });
    ASSERT_TRUE(loopback::StepUntil(
        tw, [&] { return slow.has_value(); }, 3000));
    EXPECT_TRUE(*slow);

    // A host that is not there at all.
    {
        // The address is taken while the server lives; once the block ends nothing listens there,
        // so the post below meets a dead host.
        loopback::LoopbackServer closed;
        closed.Start();
        engine::Settings::Set("UserServiceHost", closed.Url(""));
    }
    std::optional<bool> none;
    game::PostPlayerName("n", [&](bool ok) { none = ok; });
    ASSERT_TRUE(loopback::StepUntil(
        tw, [&] { return none.has_value(); }, 2000));
    // A failed connection still runs the callback, with false, so the caller is not left waiting.
    EXPECT_FALSE(*none);
}

}  // namespace
