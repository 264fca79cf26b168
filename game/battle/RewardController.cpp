/*
 * Computes a won level's star and gem amounts by applying a level percentage and then a result
 * percentage, and pays them into the wallet. Without a live wallet the amount is still returned,
 * but nothing is stored.
 */
#include "game/battle/RewardController.h"

#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"

namespace game {

// The level step is cut to a whole number before the result's percentage is applied, so its
// fraction is lost.
int RewardController::StarReward(int level, int s) {
    const int base =
        static_cast<int>(Master::IncreaseValues(static_cast<float>(starFirst), level, increaseStarPercentPerLevel));
    return static_cast<int>(Master::IncreaseValues(static_cast<float>(base), s, increaseStarPercentPerStarGot));
}

int RewardController::GemReward(int level, int s, int lastLevel) {
    float g = Master::IncreaseValues(
        Master::IncreaseValues(static_cast<float>(gemFirst), level, static_cast<float>(increaseGemPercenetPerLevel)), s,
        increaseGemPercentPerStarGot);
    // The fraction is kept until the final cast, so small amounts can vanish: 3 becomes 0.9 and
    // pays 0.
    if (lastLevel >= level) g *= 0.3f;
    return static_cast<int>(g);
}

int RewardController::GetStarReward(int level, int s) {
    const int amount = StarReward(level, s);
    if (Master::IsLive(Master::Stats)) Master::Stats->SetStar(Master::Stats->Star() + amount);
    return amount;
}

// Call before lastLevel is raised to this level, or a first clear is paid as a repeat.
int RewardController::GetGemReward(int level, int s) {
    const int last =
        Master::IsLive(Master::LevelData) ? Master::LevelData->lastLevel : LevelDataController::LastLevelNow();
    const int amount = GemReward(level, s, last);
    if (Master::IsLive(Master::Stats)) Master::Stats->SetGem(Master::Stats->Gem() + amount);
    return amount;
}

// With 8 allowed, 1 dead is 12.5 and gives 3, 2 dead is 25 and gives 2, 4 dead is 50 and gives 1.
int RewardController::StarsFor(int unitsDead, int allowed) {
    const float p = static_cast<float>(unitsDead) / static_cast<float>(allowed) * 100.0f;
    if (p < 20) return 3;
    if (p < 45) return 2;
    return 1;
}

}  // namespace game
