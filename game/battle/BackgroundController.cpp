/*
 * Picks the battle background for the current level and puts it on the scene's "BG" object. Awake
 * finds the camera and the picture component under "Background Root"; Start then reads the level
 * and sets the picture, so a level chosen after Start does not change it. Without the root the
 * picture ref stays empty, Start sets nothing and image returns an empty string.
 */
#include "game/battle/BackgroundController.h"

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/shell/EffectController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/battle/PlayScene.h"

namespace game {

// The tests run in rising order and may overwrite k: level 30 passes both and ends at 3, level 16
// ends at 2, and anything lower, zero and negatives included, keeps 1.
std::string BackgroundController::BackgroundOf(int level) {
    int k = 1;
    if (level >= 16) k = 2;
    if (level >= 30) k = 3;
    return "Textures/Background/bg_stage_" + std::to_string(k);
}

void BackgroundController::Awake() {
    Master::TakeSlotIfEmpty(Master::Background, this);
    engine::GameObject* root = engine::GameObject::Find("Background Root");
    backgroudRoot = engine::Ref<engine::GameObject>::From(root);
    if (!root) return;
    if (engine::GameObject* c = Master::GetChildByName(root, "Camera"))
        camera = engine::Ref<engine::Camera>::From(c->GetComponent<engine::Camera>());
    if (camera) EffectController::backgroundCamera = camera;
    if (engine::GameObject* bg = Master::GetChildByName(root, "BG")) {
        // A UI texture wins over a sprite renderer. The ref holds a plain Component, so Start and
        // image cast it to find out which one it is.
        engine::Component* c = bg->GetComponent<engine::ui::Texture>();
        if (!c) c = bg->GetComponent<engine::SpriteRenderer>();
        backgroundTexture = engine::Ref<engine::Component>::From(c);
    }
}

void BackgroundController::Start() {
    const int level = Master::IsLive(Master::LevelData) ? Master::LevelData->currentLevel : 1;
    const std::string path = BackgroundOf(level);
    engine::Component* c = backgroundTexture.get();
    if (auto* t = dynamic_cast<engine::ui::Texture*>(c)) t->SetMainTexture(path);
    else if (auto* s = dynamic_cast<engine::SpriteRenderer*>(c)) s->sprite = path;
}

std::string BackgroundController::image() const {
    engine::Component* c = backgroundTexture.get();
    if (auto* t = dynamic_cast<engine::ui::Texture*>(c)) return t->mainTexture();
    if (auto* s = dynamic_cast<engine::SpriteRenderer*>(c)) return s->sprite;
    return {};
}

void ButtonController::Awake() {
    RegisterMethod("OnTouchIn", [this](const std::any&) { OnTouchIn(); });
}

void ButtonController::OnTouchIn() {
    if (gameObject()->name() == "Button_GoToLevel") engine::SceneManager::LoadScene(kPlayScene);
}

}  // namespace game
