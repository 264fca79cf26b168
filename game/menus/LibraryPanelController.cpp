/*
 * Rebuilds the grid of enemy cards on opening and turns a card press into the enemy info dialog.
 * The enemy's id travels in the card object's name: MakeCard writes it there and Card_OnClick
 * reads it back. A press starts at EnemyCard, which finds the library through the menu's panel
 * list and passes on its own object.
 */
#include "game/menus/LibraryPanelController.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/AudioController.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/UIController.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

void MakeCard(const Prefab& prefab, GameObject* grid, const std::string& id, const std::string& texture,
              bool touchable) {
    GameObject* card = prefab.AddChild(grid);
    if (!card) return;
    card->SetName("EnemyCard_" + id);
    if (auto* picture = card->GetComponentInChildren<ui::Texture>(true)) picture->SetMainTexture(texture);
    // A card that is not touchable keeps its picture but has its collider switched off.
    if (auto* collider = card->GetComponentInChildren<ui::Collider>(true)) collider->SetEnabled(touchable);
}
}  // namespace

void LibraryPanelController::Awake() {
    enemyCardGrid = Master::ChildRef<ui::Grid>(gameObject(), "ListZombies");
    pf_enemyCard = Master::GetGameObjectInPrefabs("UI/ZombieCard");
    RegisterMethod("OnOpen", [this] { OnOpen(); });
}

void LibraryPanelController::OnOpen() {
    if (!enemyCardGrid) return;
    std::vector<engine::Transform*> cards = enemyCardGrid->gameObject()->transform()->children();
    for (engine::Transform* c : cards) engine::Object::Destroy(c->gameObject());
    SetListEnemyCard();
}

void LibraryPanelController::SetListEnemyCard() {
    if (!enemyCardGrid) return;
    GameObject* grid = enemyCardGrid->gameObject();
    if (EnemyDataController* enemies = Master::EnemyData.get()) {
        for (const auto& e : enemies->listEnemyData) {
            bool met = EnemyDataController::IsEnemyUnlock(e.EnemyID);
            std::string folder = "Textures/Characters/Enemies/Enemy_" + e.EnemyID;
            MakeCard(pf_enemyCard, grid, e.EnemyID, folder + (met ? "/Card" : "/Card_Lock"), met);
        }
    }
    // Added outside the data check, so this card appears even when there is no enemy data.
    MakeCard(pf_enemyCard, grid, "10", kExtraCardTexture, false);
    // Laid out once, after the last card has been added.
    enemyCardGrid->Reposition();
}

void LibraryPanelController::Card_OnClick(GameObject* go) {
    engine::Transform* parent = go ? go->transform()->parent() : nullptr;
    if (!parent) return;
    // The id comes from the name given in MakeCard, so both places must keep the same "EnemyCard_"
    // pattern.
    std::string id = menus::NamePart(parent->gameObject()->name(), 1);
    menus::ShowDialogIfBuilt(Master::UI.get(), UIController::Dialog::ListDialogs::EnemyInfoDialog, 0.4f, {id});
}

void EnemyCard::OnClick() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_click", 0.3f);
    UIControllerMenu* menu = Master::UIMenu.get();
    // Index 5 needs at least six panels; with fewer, or an empty entry, the press ends after its
    // sound.
    if (!menu || menu->panels.size() < 6 || !menu->panels[5]) return;
    if (auto* library = menu->panels[5]->GetComponent<LibraryPanelController>()) library->Card_OnClick(gameObject());
}

}  // namespace game
