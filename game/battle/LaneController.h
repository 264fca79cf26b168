#pragma once
// The battle field's geometry and membership (Master::Lane): one row per lane, each with its unit
// slots, the characters (units and enemies, told apart by tag) that belong to each lane, and the
// unit standing on each slot. A destroyed object counts as none everywhere: queries skip it and a
// slot whose unit is gone is free again. Asking for a lane that was not built throws
// std::out_of_range.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

class LaneController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef unitsPositionRoot;              // parent of the rows (a vertical grid)
    float firstSlotX = -520;                  // local x of a row's first slot
    float slotSpacing = 100;                  // distance between two slots of a row
    std::map<int, ObjectRef> positionOfLane;  // lane number -> row
    std::map<int, std::vector<ObjectRef>> listLanes;
    // Every slot in creation order, with the unit placed on it (or none).
    std::vector<std::pair<ObjectRef, ObjectRef>> listUnitAtPosition;

    void SetLane(int maxLane, int maxPositionInLane);
    void SetCharacterAtLane(engine::GameObject* character, int lane);
    void RemoveCharacterAtLane(int lane, engine::GameObject* character);
    std::vector<ObjectRef>& GetCharactersInLane(int lane);
    std::vector<engine::GameObject*> GetCharactersInLaneByTag(int lane, const std::string& tag);
    // Calls fn(GameObject*) for every live member of the lane with the tag, in list order, without
    // building a list (the per-tick target tests use it).
    template <class F>
    void ForEachCharacterInLaneByTag(int lane, const std::string& tag, F&& fn) {
        AnyCharacterInLaneByTag(lane, tag, [&](engine::GameObject* go) {
            fn(go);
            return false;
        });
    }
    // Whether pred(GameObject*) holds for a live member of the lane with the tag: the members are
    // asked in list order until the first one for which it does.
    template <class P>
    bool AnyCharacterInLaneByTag(int lane, const std::string& tag, P&& pred) {
        for (auto& r : listLanes.at(lane))
            if (engine::GameObject* go = r.get(); go && !go->destroyPending() && go->tag() == tag && pred(go))
                return true;
        return false;
    }
    bool isExistCharacterByTagInLane(int lane, const std::string& tag);
    bool isExistCharacterByTagInAllLane(const std::string& tag);

    void SetUnitAtPosition(engine::GameObject* slot, engine::GameObject* unit);
    void RemoveUnitAtPosition(engine::GameObject* slot);
    // The unit on a slot (nullptr when free or unknown).
    engine::GameObject* UnitAtPosition(engine::GameObject* slot) const;

    void ShowUnitPositionsAvailable();
    void HideUnitPosition();
    void ChangeColorPosition();

    void Awake() override;
};

}  // namespace game
