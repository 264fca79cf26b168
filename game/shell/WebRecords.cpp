/*
 * Builds the two service addresses from settings and posts the player name, reducing the outcome
 * of the request to one bool.
 */
#include "game/shell/WebRecords.h"

#include <optional>

#include "engine/Application.h"
#include "engine/Log.h"
#include "framework/core/QezHttpNetClient.h"

namespace game {

std::string ExchangeServiceUrl() { return engine::Settings::Get("ExchangeServiceHost") + "/api/exchange"; }
std::string UserServiceUrl() { return engine::Settings::Get("UserServiceHost") + "/api/user"; }

void PostPlayerName(const std::string& playerName, std::function<void(bool)> onDone) {
    PlayerNameRequest body{engine::Application::deviceUniqueIdentifier(), playerName};
    auto task = framework::QezHttpNetClient::Inst()->Post<PlayerNameRequest, ApiResponse>(UserServiceUrl(), body);
    task.OnComplete([task, onDone = std::move(onDone)] {
        bool ok = false;
        // Result() can throw; catching it here makes a failed request reach `onDone` as false.
        try {
            const std::optional<ApiResponse>& reply = task.Result();
            // A reply without "code" keeps the default -1 and so counts as a failure.
            ok = reply && reply->code == 0;
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("name upload failed: ") + e.what());
        }
        if (onDone) onDone(ok);
    });
}

}  // namespace game
