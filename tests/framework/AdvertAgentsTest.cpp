// The advert agents' idle pieces over the SDK stand-ins: the rewarded-video agent's delayed
// initialisation (never started by the agent itself) and the mediation agent's location listener.
#include <gtest/gtest.h>

#include "engine/AdSdk.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "framework/services/ToponAgent.h"
#include "framework/services/UnityAdsAgent.h"

namespace {

using engine::ads::MediationSdk;

// Gives every test a fresh world and one rewarded-video agent on its own game object. The agent
// pointer is borrowed from that object, so no test deletes it.
class DelayedInitTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    framework::UnityAdsAgent* agent = nullptr;

    void SetUp() override {
        engine::Settings::Set("AdSdkFace", "fake");
        agent = engine::GameObject::Create("Agent")->AddComponent<framework::UnityAdsAgent>();
    }
};

TEST_F(DelayedInitTest, AFailedInitialisationStaysFailedUntilTheDelayedInitRunsOneGameSecondLater) {
    engine::ads::Script().initOk = false;
    agent->Init(framework::UnityADData{"ios-id", "android-id", false, true});
    // Three seconds is well past the one-second delay, so a retry started by the agent itself
    // would already show as a second call.
    tw.StepSeconds(3);
    EXPECT_TRUE(tw.LogContains("Unity Ads Initialization Failed: INTERNAL_ERROR - "));
    EXPECT_EQ(engine::ads::Script().initCalls, 1) << "the agent does not retry by itself";
    EXPECT_FALSE(agent->isReady);
    EXPECT_FALSE(agent->ShowAd(nullptr));

    engine::ads::Script().initOk = true;
    agent->StartCoroutine(agent->DelayInit());
    // Starting the coroutine does not initialise at once. With the time scale at 0 the two stepped
    // seconds add no game time, so a wait on unscaled time would be caught here.
    engine::World::Require().SetTimeScale(0);
    tw.StepSeconds(2);
    EXPECT_EQ(engine::ads::Script().initCalls, 1) << "the wait counts game time";
    engine::World::Require().SetTimeScale(1);
    // The two steps straddle the one-second mark: 0.9 s is still too early, and 0.9 + 0.2 = 1.1 s
    // is past it.
    tw.StepSeconds(0.9);
    EXPECT_EQ(engine::ads::Script().initCalls, 1);
    tw.StepSeconds(0.2);
    EXPECT_EQ(engine::ads::Script().initCalls, 2);
    ASSERT_TRUE(tw.StepUntil([&] { return agent->isReady; }, 10)) << "initialised, it loads its first advert";
    EXPECT_TRUE(tw.LogContains("Unity Ads initialization complete."));
    EXPECT_TRUE(engine::ads::RewardedVideoSdk::isInitialized());
    EXPECT_TRUE(tw.LogContains("Ad Loaded: Rewarded_Android"));
}

TEST(MediationLocationListener, AsksForConsentOnlyForAnEUUserWhoseConsentIsUnknown) {
    engine::testing::TestWorld tw;
    using Level = MediationSdk::ConsentLevel;
    struct Case {
        const char* name;
        int location;
        Level consent;
        bool dialog;
    };
    const Case cases[] = {
        {"in the EU, unknown", MediationSdk::kUserLocationInEU, Level::Unknown, true},
        {"in the EU, personalised", MediationSdk::kUserLocationInEU, Level::Personalized, false},
        {"in the EU, not personalised", MediationSdk::kUserLocationInEU, Level::Nonpersonalized, false},
        {"outside the EU, unknown", MediationSdk::kUserLocationOutOfEU, Level::Unknown, false},
        {"location unknown, unknown", MediationSdk::kUserLocationUnknown, Level::Unknown, false},
    };
    // Guards the starting state, because the first row only means something if consent is not
    // already decided.
    EXPECT_EQ(MediationSdk::GetConsentLevel(), Level::Unknown) << "consent starts unknown";
    framework::ToponAgent::GetLocationListener listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediationSdk::SetConsentLevel(c.consent);
        // The counter keeps growing over the rows, so each row checks the growth: 1 when a dialog
        // is expected, otherwise 0.
        const int before = engine::ads::Script().consentDialogCalls;
        listener.didGetUserLocation(c.location);
        EXPECT_EQ(engine::ads::Script().consentDialogCalls - before, c.dialog ? 1 : 0);
        EXPECT_TRUE(tw.LogContains("Developer callback didGetUserLocation(): " + std::to_string(c.location)));
    }
}

}  // namespace
