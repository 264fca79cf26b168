#pragma once
// NetDataAgent: makes the two leaderboards (battle and money, 100 players each) on the device, one
// frame after it is asked, from the nickname list "Data/nickname_zh" and random numbers. No
// request leaves the device. Each generation draws new lists; the callback runs when both are
// ready. With fewer than 100 nicknames the names repeat in order; without any, rows are named
// "玩家<n>".
#include <functional>
#include <string>
#include <vector>

#include "framework/core/QezSingleton.h"

namespace game {

struct RankPlayer {
    std::string uid;
    std::string name;
    int total_value = 0;
    int level_count = 0;
    int num_of_victory = 0;
    int total_battle = 0;
    int num_of_gem = 0;
    int num_of_star = 0;
};

struct RankListResponse {
    std::vector<RankPlayer> rank_list;
    int my_index = -1;  // the player's place counted from 0; negative: none
};

class NetDataAgent : public framework::QezSingleton<NetDataAgent> {
public:
    static constexpr const char* kClassName = "NetDataAgent";
    static constexpr int kListLength = 100;

    const RankListResponse* battleResponse() const { return hasLists_ ? &battle_ : nullptr; }
    const RankListResponse* moneyResponse() const { return hasLists_ ? &money_ : nullptr; }
    bool IsDataReady() const { return !isRequesting; }
    const std::vector<std::string>& fakeNames() const { return fakeNameList; }

    void GetRankListData(std::function<void()> callback);
    const RankPlayer* GetBattleByIndex(int index) const;
    const RankPlayer* GetMoneyByIndex(int index) const;
    void GenerateFakeRankList();

protected:
    void InitOnCreate() override { InitFakeNames(); }

private:
    void InitFakeNames();
    RankListResponse MakeList();

    RankListResponse battle_, money_;
    bool hasLists_ = false;
    std::function<void()> callback;
    bool isRequesting = false;
    std::vector<std::string> fakeNameList;
};

}  // namespace game
