#pragma once
// Object templates of the game shell, registered under their resource paths:
//   "Prefabs/PosUI"                the five dialog anchors "Pos_Left", "Pos_Top", "Pos_Right",
//                                  "Pos_Bottom", "Pos_Center" (design pixels, centre at 0,0)
//   "Prefabs/UI/Effect Root"       the parent of named effects
//   "Prefabs/Effects/Effect_Star"  a burst of golden glints ("Textures/Effects/Spark")
namespace game {

void RegisterShellTemplates();

}  // namespace game
