/*
 * Passes one world to four register functions in turn: start scene, menu scene, first menu scene,
 * physics demo.
 */
#include "game/Scenes.h"

#include "framework/core/PhysicsDemo.h"
#include "game/menus/MenuScene.h"
#include "game/menus/UIStartPanel.h"
#include "game/shell/Scenes.h"

namespace game {

void RegisterScenes(engine::World& world) {
    RegisterStartScene(world);
    RegisterMenuScene(world);
    RegisterFirstMenuScene(world);
    framework::RegisterPhysicsDemoScene(world);
}

}  // namespace game
