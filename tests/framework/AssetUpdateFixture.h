#pragma once
// The asset updater against a loopback web service: the remote catalogue's address points at the
// server, whose files it serves, and the updater's UI fills a bar whose fills a test records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widgets.h"
#include "framework/core/HttpTransport.h"
#include "framework/ui/QezAssetUpdator.h"
#include "tests/framework/LoopbackServer.h"

namespace assetupdate {

class AssetUpdateFixture : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    loopback::LoopbackServer server;
    engine::ui::Sprite* bar = nullptr;
    int done = 0;
    std::vector<float> fills;

    void SetUp() override {
        framework::HttpTransport::SetKeepAliveDefault(false);  // the server stops without waiting on idle links
        server.Start();
        engine::Settings::Set("RemoteContentCatalogUrl", server.Url("/content/catalog.json"));
        auto* go = engine::GameObject::Create("Bar");
        bar = go->AddComponent<engine::ui::Sprite>();
        bar->fillDirection = engine::ui::FillDirection::Horizontal;
        auto* ui = go->AddComponent<framework::QezAssetUpdateUI>();
        ui->mProgressImage = engine::Ref<engine::ui::Image>::From(bar);
        bar->SetFillAmount(0);
    }
    void TearDown() override {
        engine::Settings::Set("RemoteContentCatalogUrl", "");
        framework::HttpTransport::SetKeepAliveDefault(true);
        engine::Resources::ClearAllDownloaded();
    }

    void Serve(const std::string& name, const std::string& body) {
        server.AnswerText("/content/" + name, body, 200, "application/octet-stream");
    }
    // A catalogue entry for `body` served as `file`: its size and hash are the body's unless
    // `size` (a JSON value) or `hash` is given.
    static std::string Entry(const std::string& key, const std::string& file, const std::string& body,
                             const std::string& size = "", const std::string& hash = "") {
        return R"({"key": ")" + key + R"(", "file": ")" + file + R"(", "size": )" +
               (size.empty() ? std::to_string(body.size()) : size) + R"(, "sha256": ")" +
               (hash.empty() ? framework::RemoteContent::Sha256Hex(body) : hash) + R"("})";
    }
    // Steps an update begun by the caller until it logs its end (completed, failed, or a refused
    // catalogue), recording each new fill of the bar; false when `maxFrames` ran out first.
    bool StepToEnd(int maxFrames) {
        return loopback::StepUntil(
            tw,
            [&] {
                if (fills.empty() || fills.back() != bar->fillAmount()) fills.push_back(bar->fillAmount());
                return tw.LogContains("Update Complete") || tw.LogContains("Download Faild") ||
                       tw.LogContains("remote catalogue");
            },
            maxFrames);
    }
};

}  // namespace assetupdate
