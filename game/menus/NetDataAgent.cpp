/*
 * Builds two sorted leaderboards of made-up players and serves them row by row. The nickname pool
 * is read once, when the singleton is created, and both lists draw on it. A request passes from
 * GetRankListData through a one-frame coroutine to GenerateFakeRankList, which calls MakeList
 * twice and sorts each result by its own key. Until the first generation has finished, hasLists_
 * keeps the getters returning null.
 */
#include "game/menus/NetDataAgent.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "framework/core/QezUtils.h"

namespace game {

// Splits the text at line feeds and skips empty lines. For "A\nB\n" the last pass starts at the
// text's end, finds an empty piece and stops, so a final line break adds no blank name.
void NetDataAgent::InitFakeNames() {
    auto text = engine::Resources::LoadText("Data/nickname_zh");
    if (!text) return;
    size_t start = 0;
    while (start <= text->size()) {
        size_t nl = text->find('\n', start);
        std::string piece = text->substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A list saved with CRLF line ends: the carriage return is no part of the name.
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        if (!piece.empty()) fakeNameList.push_back(std::move(piece));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

void NetDataAgent::GetRankListData(std::function<void()> cb) {
    // Set before the coroutine starts, so IsDataReady is already false when this call returns.
    isRequesting = true;
    callback = std::move(cb);
    StartCoroutine([](NetDataAgent* self) -> engine::Routine {
        co_await engine::NextFrame{};
        self->isRequesting = false;
        self->GenerateFakeRankList();
        // The callback runs last, when both lists can be read. It is called through a local copy,
        // so it may itself ask for a new list and replace the member without destroying the
        // function that is running.
        if (auto done = self->callback) done();
    }(this));
}

RankListResponse NetDataAgent::MakeList() {
    auto& rnd = engine::Random::Cosmetic();
    // Shuffles the member list in place. Rows then take names by index, so with 30 names row 30
    // gets the same name as row 0.
    framework::QezUtils::ShuffleList(fakeNameList);
    RankListResponse r;
    r.rank_list.reserve(kListLength);
    for (int i = 0; i < kListLength; ++i) {
        RankPlayer p;
        p.uid = "Fake_Player_" + std::to_string(i);
        // Fewer names than rows: the names repeat instead of reading past the list.
        p.name = fakeNameList.empty() ? "玩家" + std::to_string(i + 1)
                                      : fakeNameList[static_cast<size_t>(i) % fakeNameList.size()];
        p.total_value = rnd.Range(325, 5000);
        p.level_count = rnd.Range(10, 40);
        p.total_battle = rnd.Range(10, 256);
        // Taking a fraction of the battles keeps the victories consistent with them: 0.5 of 25
        // battles is cut from 12.5 to 12.
        p.num_of_victory = static_cast<int>(rnd.Value() * static_cast<float>(p.total_battle));
        if (rnd.Value() > 0.5f) {
            p.num_of_gem = rnd.Range(0, 128);
            p.num_of_star = rnd.Range(0, 128);
        }
        r.rank_list.push_back(std::move(p));
    }
    // Drawn apart from the rows, so it may lie beyond the 100 entries; the getters return null for
    // such a place.
    r.my_index = rnd.Range(32, 128);
    return r;
}

void NetDataAgent::GenerateFakeRankList() {
    battle_ = MakeList();
    std::sort(battle_.rank_list.begin(), battle_.rank_list.end(),
              [](const RankPlayer& a, const RankPlayer& b) { return a.total_value > b.total_value; });
    money_ = MakeList();
    std::sort(money_.rank_list.begin(), money_.rank_list.end(), [](const RankPlayer& a, const RankPlayer& b) {
        return a.num_of_gem + a.num_of_star > b.num_of_gem + b.num_of_star;
    });
    hasLists_ = true;
}

const RankPlayer* NetDataAgent::GetBattleByIndex(int index) const {
    if (!hasLists_ || index < 0 || index >= static_cast<int>(battle_.rank_list.size())) return nullptr;
    // Points into the stored vector. The next generation replaces that vector, so callers must not
    // keep the pointer across requests.
    return &battle_.rank_list[static_cast<size_t>(index)];
}

const RankPlayer* NetDataAgent::GetMoneyByIndex(int index) const {
    if (!hasLists_ || index < 0 || index >= static_cast<int>(money_.rank_list.size())) return nullptr;
    return &money_.rank_list[static_cast<size_t>(index)];
}

}  // namespace game
