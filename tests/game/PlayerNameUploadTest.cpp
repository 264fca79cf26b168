// The name dialog's upload against a loopback user service: while it waits the dialog shows its
// loading state; a code-0 reply stores the name and goes on to the opener, every other answer
// restores the dialog behind the connection message.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "game/shell/Models.h"
#include "game/shell/ServiceDialogs.h"
#include "tests/framework/LoopbackServer.h"
#include "tests/game/MenuTestFixture.h"

namespace {

using engine::GameObject;
using game::Master;
using game::PlayerNameDialog;
using game::UIController;

// Every refused or failed upload in these tests is matched against this whole text, so a new
// wording in the dialog has to be repeated here.
constexpr const char* kFailedText = "服务器连接失败，请重试";

class PlayerNameUploadTest : public menutest::MenuFixture {
protected:
    loopback::LoopbackServer server;
    // Raised by the callback that Open() hands to ShowDialog; it tells a dialog that went on to
    // its opener from one that stayed open.
    int continued = 0;

    // The server starts first because its address goes into the host setting, and that setting is
    // in place before a test can open the dialog and upload.
    void SetUp() override {
        MenuFixture::SetUp();
        server.Start();
        engine::Settings::Set("UserServiceHost", server.Url(""));
        EnterMenu();
        tw.StepSeconds(1.5);  // the doors have opened
    }
    PlayerNameDialog* Open() {
        GameObject* d = Master::UI->ShowDialog(UIController::Dialog::ListDialogs::PlayerNameDialog, 0.3f, {}, nullptr,
                                               [this] { ++continued; });
        tw.StepSeconds(0.5);
        return d->GetComponent<PlayerNameDialog>();
    }
    static std::optional<std::string> StoredName() { return game::Models::Inst()->playerData->name; }
    // Searches from the newest dialog back, skipping null entries and dialogs about to be
    // destroyed, so a box that is closing no longer counts. An empty result means that no message
    // box is open or that the box has no text label.
    static std::string MessageShown() {
        for (auto it = UIController::Dialog::listDialogShowing.rbegin();
             it != UIController::Dialog::listDialogShowing.rend(); ++it)
            if (*it && !(*it)->destroyPending())
                if (auto* m = (*it)->GetComponent<game::MessageBoxDialog>())
                    return m->msgText ? m->msgText->text : std::string();
        return {};
    }
    static void CloseMessages() {
        // The loop runs over a copy, so a Close() that changes the shared list cannot invalidate
        // the iterators.
        auto open = UIController::Dialog::listDialogShowing;
        for (auto& d : open)
            if (d)
                if (auto* m = d->GetComponent<game::MessageBoxDialog>()) m->Close();
    }
    // The dialog's two looks: waiting (loading shown, input raised, Yes off) or normal.
    static void ExpectWaiting(PlayerNameDialog* d, bool waiting) {
        EXPECT_EQ(d->loading->activeSelf(), waiting);
        EXPECT_FLOAT_EQ(d->input->transform()->localPosition().y, waiting ? 90.0f : 64.0f);
        EXPECT_EQ(d->yesBtn->GetComponent<engine::ui::Button>()->enabled(), !waiting);
    }
    // Uploads `name` and steps until the dialog has closed or a message box shows.
    void Upload(PlayerNameDialog* d, const std::string& name) {
        // An accepted upload may destroy the dialog while d still holds its old address, so the
        // wait below asks the reference, which can be tested for null.
        engine::Ref<PlayerNameDialog> ref = engine::Ref<PlayerNameDialog>::From(d);
        d->UploadPlayerName(name);
        // No step has run yet: the loading look has to be set by UploadPlayerName itself, not on a
        // later frame.
        ExpectWaiting(d, true);
        ASSERT_TRUE(loopback::StepUntil(
            tw, [&] { return !ref || ref->destroyPending() || !MessageShown().empty(); }, 3000));
        // Gives the closing dialog or the opening message time to settle before the caller checks
        // it.
        tw.StepSeconds(0.6);
    }
};

TEST_F(PlayerNameUploadTest, OnlyACodeZeroReplyStoresTheNameAndGoesOn) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool accepted;
    };
    // "server error" carries the same body as "accepted", so only its 503 status can refuse it.
    // The accepted row stands last because it changes the stored name, which the rows before it
    // compare with `before`.
    const Case cases[] = {
        {"refused", R"({"code":3})", 200, false}, {"no code", R"({})", 200, false},
        {"not JSON", "busy", 200, false},         {"server error", R"({"code":0})", 503, false},
        {"accepted", R"({"code":0})", 200, true},
    };
    const std::optional<std::string> before = StoredName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.AnswerText("/api/user", c.body, c.status, "application/json");
        PlayerNameDialog* d = Open();
        engine::Ref<PlayerNameDialog> ref = engine::Ref<PlayerNameDialog>::From(d);
        Upload(d, "玩家一号");
        if (c.accepted) {
            EXPECT_TRUE(!ref || ref->destroyPending()) << "the dialog closes";
            EXPECT_EQ(StoredName(), std::optional<std::string>("玩家一号"));
            EXPECT_EQ(continued, 1) << "the opener's continuation runs";
            EXPECT_EQ(MessageShown(), "");
        } else {
            ASSERT_TRUE(ref && !ref->destroyPending()) << "the dialog stays open";
            ExpectWaiting(d, false);
            EXPECT_EQ(MessageShown(), kFailedText);
            EXPECT_EQ(StoredName(), before);
            EXPECT_EQ(continued, 0);
            CloseMessages();
            d->Close();
            tw.StepSeconds(0.6);
            // Zeroed after the manual close, so that the accepted row, which expects exactly 1,
            // counts only its own continuation.
            continued = 0;
        }
    }
    auto reqs = server.requests();
    // One request a row: a refused or failed upload is not sent again by itself.
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs.back().method, "POST");
    EXPECT_EQ(reqs.back().path, "/api/user");
    // The parsed body is compared as a whole, so a field added to the upload fails here as well as
    // a missing one.
    EXPECT_EQ(nlohmann::json::parse(reqs.back().body),
              (nlohmann::json{{"uid", engine::Application::deviceUniqueIdentifier()}, {"name", "玩家一号"}}));
}

TEST_F(PlayerNameUploadTest, ASlowServiceIsWaitedForAndAMissingHostFails) {
    server.Answer("/api/user", [](const httplib::Request&, httplib::Response& res) {
        // The delay is real time on the server's side, so after the five steps below the reply is
        // still outstanding and the waiting look can be checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        res.set_content(R"({"code":0})", "application/json");
    });
    PlayerNameDialog* d = Open();
    engine::Ref<PlayerNameDialog> ref = engine::Ref<PlayerNameDialog>::From(d);
    d->UploadPlayerName("Tom");
    tw.Step(5);
    ASSERT_TRUE(ref && !ref->destroyPending()) << "still waiting";
    ExpectWaiting(d, true);
    ASSERT_TRUE(loopback::StepUntil(
        tw, [&] { return !ref || ref->destroyPending(); }, 3000));
    EXPECT_EQ(StoredName(), std::optional<std::string>("Tom"));

    {
        // This server lives only to the end of the block, so the setting is left with the address
        // of a server that no longer exists.
        loopback::LoopbackServer closed;
        closed.Start();
        engine::Settings::Set("UserServiceHost", closed.Url(""));
    }
    tw.StepSeconds(0.6);
    PlayerNameDialog* again = Open();
    Upload(again, "Jerry");
    EXPECT_EQ(MessageShown(), kFailedText);
    // "Tom" comes from the first upload: the failed second one must not touch the stored name.
    EXPECT_EQ(StoredName(), std::optional<std::string>("Tom"));
    ExpectWaiting(again, false);
}

}  // namespace
