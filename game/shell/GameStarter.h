#pragma once
// The game's start-up step: the start scene's object carries it.
#include "framework/core/QezGameStarter.h"

namespace game {

class GameStarter : public framework::QezGameStarter {
public:
    void StartGame() override;
};

}  // namespace game
