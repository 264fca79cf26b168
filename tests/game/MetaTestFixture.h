#pragma once
// The real menu with rewarded adverts through the fake SDK of a store channel (the development
// channels pay at once and show nothing), for the shop, the refill and the gifts.
#include "engine/AdSdk.h"
#include "engine/Application.h"
#include "framework/core/AppConfig.h"
#include "tests/game/MenuTestFixture.h"

namespace metatest {

using ShowOutcome = engine::ads::ShowOutcome;

class AdvertMenuFixture : public menutest::MenuFixture {
protected:
    void SetUp() override {
        engine::Settings::Set("AdSdkFace", "fake");
        engine::ads::ResetScript();
        engine::ads::Script().loadOk = true;
        MenuFixture::SetUp();
    }
    void TearDown() override {
        engine::ads::ResetScript();
        MenuFixture::TearDown();
    }
    // After EnterMenu: adverts answer with `outcome` from now on.
    void UseStoreAdverts(ShowOutcome outcome = ShowOutcome::Completed) {
        framework::AppConfig::Inst()->SetChannelName("GooglePlay");
        engine::ads::Script().show = outcome;
        tw.Step(3);
    }
};

}  // namespace metatest
