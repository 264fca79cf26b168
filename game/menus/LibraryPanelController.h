#pragma once
// Panel 5 of the menu, the enemy library: one card per enemy of the catalogue plus the extra
// card "EnemyCard_10", always locked. A met enemy shows its card picture and opens the enemy
// info dialog when touched; one not met shows the locked picture and takes no touches.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Events.h"
#include "game/shell/Master.h"

namespace engine::ui {
class Grid;
}

namespace game {

class LibraryPanelController : public engine::Component {
public:
    static constexpr const char* kExtraCardTexture = "Textures/Characters/Enemies/Card_Lock_10";

    engine::Ref<engine::ui::Grid> enemyCardGrid;  // on "ListZombies"
    Prefab pf_enemyCard;                          // "Prefabs/UI/ZombieCard"

    // Cards are made afresh on every open, so an enemy met in the last battle shows as met.
    void OnOpen();
    void SetListEnemyCard();
    // Opens the info dialog of the card whose object is the parent of `go`.
    void Card_OnClick(engine::GameObject* go);

    void Awake() override;
};

// On the touchable child of each card: forwards a press to the library.
class EnemyCard : public engine::Component, public engine::ui::PointerHandler {
public:
    void OnClick();
    void OnClick(const engine::ui::PointerEvent&) override { OnClick(); }
};

}  // namespace game
