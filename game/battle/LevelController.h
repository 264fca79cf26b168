#pragma once
// Turns the level record into a running battle (Master::Level): builds the lanes and slots, sets
// the starting gold, and spawns the level's enemies in timed sequences, wave after wave; each new
// wave waits until no lane holds an enemy. Its set-up runs when it first starts, which the "Play"
// scene orders before the battle driver's start.
#include "engine/Object.h"
#include "game/shell/LevelDataController.h"

namespace game {

class LevelController : public engine::Component {
public:
    LevelDataController::LevelData currentLevelData;
    int totalWaves = 0;
    int totalSequences = 0;
    int totalSequenceIndex = 0;  // sequences whose spawn step has run

    void StartInitEnenmy();

    void Awake() override;
    void Start() override;

private:
    void SetLevelInfo();
    void InitEnemy(int waveIndex, int sequenceIndexOfWave);
    void SpawnSequence(int waveIndex, int sequenceIndexOfWave);
    void CheckEnemyExistAndStartNewWave(int waveIndex, int sequenceIndex);
    bool isCheckingEnemyExistToStartNewWave = false;
};

}  // namespace game
