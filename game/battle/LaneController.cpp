/*
 * Builds the rows and slots of the battle field, then keeps two separate records over them: which
 * characters belong to a lane, and which unit stands on a slot. SetLane has to run first, since
 * the lane lists and slots the other methods work on come from it. The records are not linked:
 * placing a unit on a slot does not enter it in the lane's list.
 */
#include "game/battle/LaneController.h"

#include <algorithm>

#include "engine/Render.h"
#include "engine/ui/Controls.h"
#include "game/battle/LevelController.h"
#include "game/battle/TouchController.h"
#include "game/shell/Master.h"

namespace game {

namespace {
// An object already marked for destruction can still have a valid pointer, so a null test alone
// would count it as present.
bool Live(const engine::GameObject* go) { return go && !go->destroyPending(); }
}  // namespace

void LaneController::Awake() { Master::TakeSlotIfEmpty(Master::Lane, this); }

void LaneController::SetLane(int maxLane, int maxPositionInLane) {
    engine::GameObject* root = unitsPositionRoot.get();
    if (!root) throw std::runtime_error("LaneController: no unitsPositionRoot");
    Prefab rowPrefab = Master::GetGameObjectInPrefabs("UnitPosition/Lane");
    Prefab slotPrefab = Master::GetGameObjectInPrefabs("UnitPosition/Position");
    if (!rowPrefab || !slotPrefab) throw std::runtime_error("LaneController: missing UnitPosition templates");
    for (int n = 1; n <= maxLane; ++n) {
        // emplace does not overwrite, so a second build of the same lane is caught before a
        // duplicate row is made.
        if (!listLanes.emplace(n, std::vector<ObjectRef>{}).second)
            throw std::logic_error("LaneController: lane " + std::to_string(n) + " is already built");
        engine::GameObject* row = rowPrefab.AddChild(root);
        row->SetName("Lane_" + std::to_string(n));
        // Laid out again after each row; the row's local y is what LevelController later reads to
        // place enemies.
        if (auto* grid = root->GetComponent<engine::ui::Grid>()) grid->Reposition();
        positionOfLane[n] = ObjectRef::From(row);
        for (int p = 1; p <= maxPositionInLane; ++p) {
            engine::GameObject* slot = slotPrefab.AddChild(row);
            slot->SetName("Position_" + std::to_string(p));
            // With the default spacing, position 3 gets x = -520 + 2 * 100 = -320.
            slot->transform()->SetLocalPosition({firstSlotX + static_cast<float>(p - 1) * slotSpacing, 0, 0});
            listUnitAtPosition.emplace_back(ObjectRef::From(slot), ObjectRef{});
            slot->SetActive(false);
        }
    }
}

void LaneController::SetCharacterAtLane(engine::GameObject* character, int lane) {
    listLanes.at(lane).push_back(ObjectRef::From(character));
}

void LaneController::RemoveCharacterAtLane(int lane, engine::GameObject* character) {
    auto& list = listLanes.at(lane);
    auto it = std::find_if(list.begin(), list.end(), [&](const ObjectRef& r) { return r.get() == character; });
    if (it != list.end()) list.erase(it);
    // Entries of objects destroyed without leaving the lane are dropped on the way.
    list.erase(std::remove_if(list.begin(), list.end(), [](const ObjectRef& r) { return r.get() == nullptr; }),
               list.end());
}

// Hands out the lane's own list, not a copy: changes made through it change the lane, and entries
// may refer to objects that are gone.
std::vector<LaneController::ObjectRef>& LaneController::GetCharactersInLane(int lane) { return listLanes.at(lane); }

std::vector<engine::GameObject*> LaneController::GetCharactersInLaneByTag(int lane, const std::string& tag) {
    std::vector<engine::GameObject*> out;
    ForEachCharacterInLaneByTag(lane, tag, [&](engine::GameObject* go) { out.push_back(go); });
    return out;
}

bool LaneController::isExistCharacterByTagInLane(int lane, const std::string& tag) {
    return AnyCharacterInLaneByTag(lane, tag, [](engine::GameObject*) { return true; });
}

// The level's lane count is used once the level is registered. Before that the built lanes are
// counted, which works because SetLane numbers them from 1 without gaps.
bool LaneController::isExistCharacterByTagInAllLane(const std::string& tag) {
    int lanes = static_cast<int>(listLanes.size());
    if (Master::IsLive(Master::Level)) lanes = Master::Level->currentLevelData.NumberOfLanes;
    for (int n = 1; n <= lanes; ++n)
        if (isExistCharacterByTagInLane(n, tag)) return true;
    return false;
}

// A null unit marks the slot free, which is how RemoveUnitAtPosition uses it. A slot that is not
// in the list is ignored.
void LaneController::SetUnitAtPosition(engine::GameObject* slot, engine::GameObject* unit) {
    for (auto& [s, u] : listUnitAtPosition)
        if (s.get() == slot) {
            u = ObjectRef::From(unit);
            return;
        }
}

void LaneController::RemoveUnitAtPosition(engine::GameObject* slot) { SetUnitAtPosition(slot, nullptr); }

engine::GameObject* LaneController::UnitAtPosition(engine::GameObject* slot) const {
    for (auto& [s, u] : listUnitAtPosition)
        if (s.get() == slot) return Live(u.get()) ? u.get() : nullptr;
    return nullptr;
}

// Two passes: all slots are shown first, then those with a live unit are hidden again, so a slot
// whose unit has gone since the last call reappears.
void LaneController::ShowUnitPositionsAvailable() {
    for (auto& [s, u] : listUnitAtPosition)
        if (engine::GameObject* slot = s.get()) slot->SetActive(true);
    for (auto& [s, u] : listUnitAtPosition)
        if (engine::GameObject* slot = s.get(); slot && Live(u.get())) slot->SetActive(false);
}

void LaneController::HideUnitPosition() {
    for (auto& [s, u] : listUnitAtPosition)
        if (engine::GameObject* slot = s.get()) slot->SetActive(false);
}

void LaneController::ChangeColorPosition() {
    if (!Master::IsLive(Master::Touch)) return;
    for (engine::GameObject* hit : Master::Touch->listGameObjectsAtMousePosition) {
        for (auto& [s, u] : listUnitAtPosition) {
            engine::GameObject* slot = s.get();
            if (!slot) continue;
            engine::GameObject* icon = Master::GetChildByName(slot, "Icon");
            auto* r = icon ? icon->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (r) r->color = slot == hit ? engine::Color{0, 1, 1, 1} : engine::Color{1, 1, 1, 1};
        }
    }
}

}  // namespace game
