#pragma once
// The menu's two gifts of gems and stars: the timed reward, once every 15 minutes, and the share
// reward, once per calendar day after two rewarded adverts. Amounts are drawn from fixed ranges,
// grown with the highest completed level, and kept in the preference store until taken.
// "FreeRewardDialog" shows both gifts and hands them out.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class Label;
}

namespace game {

class FreeRewardController : public engine::Component {
public:
    static constexpr int levelCanGetFreeReward = 3;
    static constexpr int minuteGetRandomReward = 15;
    static constexpr float increaseGemPercentPerLevel = 5.0f;
    static constexpr float increaseStarPercentPerLevel = 7.0f;
    static constexpr std::array<int, 2> randomRewardGem{1, 2};
    static constexpr std::array<int, 2> randomRewardStar{40, 60};
    static constexpr std::array<int, 2> facebookRewardGem{4, 6};
    static constexpr std::array<int, 2> facebookRewardStar{100, 150};

    // Whole seconds until the timed reward may be taken; 0 when it may.
    static int TimeRemainingFreeReward();
    // The share reward was taken today.
    static bool IsSharedFacebook();
    static bool IsCanGetFreeReward();
    static void SetDateTimeGetReward();
    static void SetDatTimeGetShareFacebookReward();
    // {gems, stars} pending for the timed (0) or the share (1) reward, drawn when none is.
    static std::array<int, 2> GetReward(int type);
    // "yyyy-MM-dd" of today, local time.
    static std::string Today();
};

void RegisterFreeRewardTemplates();

class FreeRewardDialog : public DialogController {
public:
    engine::Ref<engine::GameObject> getRandomRewardButton;      // "Button_GetRandomReward"
    engine::Ref<engine::ui::Label> getRandomRewardStatusLabel;  // "ButtonGetStatusLabel"
    engine::Ref<engine::GameObject> shareFacebookButton;        // "Button_ShareFacebook"
    engine::Ref<engine::GameObject> randomRewardRoot;           // "RandomReward"
    engine::Ref<engine::GameObject> shareFacebookRewardRoot;    // "ShareFacebookReward"
    engine::Ref<engine::ui::Label> facebookBtnText;             // "FacebookBtnText"
    std::array<int, 2> currentRandomReward{0, 0};
    std::array<int, 2> currentShareFacebookReward{0, 0};
    int facebookAdCount = 0;

    void AssignObjects() override;
    void OnStart() override;
    void CheckTime();
    void GetRewardButton_OnClick();
    void GetFacebookShareRewardButton_OnClick();

    void LoadFacebookAdCount();
    void SaveFacebookAdCount();
    void RefreshFacebookBtnText();
    void SetRandomReward();
    void SetShareFacebookReward();

private:
    bool waitingForAdvert_ = false;  // a share advert is on screen
};

}  // namespace game
