#pragma once
// The rewards of a won level, in stars and gems. Both grow with the level number and with the
// stars of the result; gems for a level already cleared before are cut to 30 %. Each Get* call
// adds the amount to the wallet (Master::Stats) and returns it.
namespace game {

class RewardController {
public:
    // The amounts alone, for `lastLevel` the highest level completed before this result.
    static int StarReward(int level, int starGotAtLevel);
    static int GemReward(int level, int starGotAtLevel, int lastLevel);

    static int GetStarReward(int level, int starGotAtLevel);
    static int GetGemReward(int level, int starGotAtLevel);

    // Stars of a won result: 3 below 20 % of the allowance lost, 2 below 45 %, else 1.
    static int StarsFor(int unitsDead, int numberOfUnitsAllowedDead);

private:
    static constexpr int starFirst = 50;
    static constexpr float increaseStarPercentPerLevel = 10;
    static constexpr float increaseStarPercentPerStarGot = 15;
    static constexpr int gemFirst = 3;
    static constexpr int increaseGemPercenetPerLevel = 5;
    static constexpr float increaseGemPercentPerStarGot = 10;
};

}  // namespace game
