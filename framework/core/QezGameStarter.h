#pragma once
// QezGameStarter: the framework's start-up component. The start scene holds one object with a
// subclass of it. On creation it fixes the frame rate (60) and screen sleep (never), makes its
// object persistent and, 0.1 s of game time later, runs the start-up sequence once:
//
//   "初始化表"                 QezGameConfigTables::InitTables()
//   "初始化EngineModule"       OnInitEngineModule()
//   "初始化LogicModule"        OnInitLogicModule()
//   "初始化 StartGameLogic"    OnStartGameLogic()
//   AppConfig::Inst()->Init(); the log is switched off unless the channel is "Development" or
//   "iOSDevelopment"; then StartGame(), where the game takes over.
//
// Each step is awaited before the next; a step that is already complete lets the sequence go on
// in the same frame. An error in any step ends the sequence there and is logged as an unhandled
// task error; nothing is retried. The sequence also ends, quietly, if the component is destroyed
// while a step is pending.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Task.h"

namespace framework {

class QezGameStarter : public engine::Component {
public:
    void Awake() override;

protected:
    // The three start-up steps; the base completes each at once.
    virtual engine::Task<void> OnInitEngineModule();
    virtual engine::Task<void> OnInitLogicModule();
    virtual engine::Task<void> OnStartGameLogic();
    // The hand-over to the game. The base does nothing.
    virtual void StartGame() {}

private:
    engine::Routine DelayInit();
    engine::Task<void> InitGame();
};

}  // namespace framework
