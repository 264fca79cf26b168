/*
 * Brings the game from an empty start scene to its own code. Awake sets application-wide options
 * and starts DelayInit, which waits briefly and launches InitGame without awaiting it. InitGame
 * then loads the tables, awaits the overridable steps, prepares the AppConfig and calls StartGame.
 * Errors from the tables, the steps or the config lookup are reported through Application and
 * rethrown, so the task still fails.
 */
#include "framework/core/QezGameStarter.h"

#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "framework/core/AppConfig.h"
#include "framework/core/QezGameConfigTables.h"

namespace framework {

void QezGameStarter::Awake() {
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetSleepTimeout(-1);
    StartCoroutine(DelayInit());
    gameObject()->DontDestroyOnLoad();
}

engine::Task<void> QezGameStarter::OnInitEngineModule() { return engine::Task<void>::Completed(); }
engine::Task<void> QezGameStarter::OnInitLogicModule() { return engine::Task<void>::Completed(); }
engine::Task<void> QezGameStarter::OnStartGameLogic() { return engine::Task<void>::Completed(); }

engine::Routine QezGameStarter::DelayInit() {
    co_await engine::WaitForSeconds{0.1};
    InitGame();  // runs on its own; its failure is logged when the task ends
}

engine::Task<void> QezGameStarter::InitGame() {
    // The task is not owned by the component: after every wait, go on only while it exists.
    const engine::Ref<QezGameStarter> self = engine::Ref<QezGameStarter>::From(this);
    // Checks both that the reference still resolves and that no destruction is pending. The steps
    // that follow are virtual calls on this, so going on without the check could touch a destroyed
    // component.
    auto alive = [&self] { return self && !self->destroyPending(); };

    try {
        engine::Log::Info("初始化表");
        co_await QezGameConfigTables::InitTables();
        if (!alive()) co_return;

        engine::Log::Info("初始化EngineModule");
        co_await OnInitEngineModule();
        if (!alive()) co_return;

        engine::Log::Info("初始化LogicModule");
        co_await OnInitLogicModule();
        if (!alive()) co_return;

        engine::Log::Info("初始化 StartGameLogic");
        co_await OnStartGameLogic();
        if (!alive()) co_return;
    } catch (const std::exception& e) {
        engine::Application::ReportStartupFailure(e.what());
        throw;
    }

    AppConfig* config = nullptr;
    // Read before the try block, so that both failure messages below can name the resource.
    const std::string resource = AppConfig::ResourceName();
    try {
        config = AppConfig::Inst();
    } catch (const std::exception& e) {
        engine::Application::ReportStartupFailure("app configuration \"" + resource + "\": " + e.what());
        throw;
    }
    if (!config) {
        // With an empty resource name the message ends after the platform; otherwise it also names
        // the resource that was not found.
        std::string what = "no app configuration for the platform " + engine::Application::PlatformName() +
                           (resource.empty() ? std::string() : " (resource \"" + resource + "\" not found)");
        engine::Application::ReportStartupFailure(what);
        throw std::runtime_error(what);
    }
    config->Init();

    // Comes after Init, so messages from the steps above and from Init are still logged, while
    // StartGame already runs with the log off on other channels.
    if (!config->IsDevelopmentChannel()) engine::Log::SetEnabled(false);

    StartGame();
}

}  // namespace framework
