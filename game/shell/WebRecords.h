#pragma once
// The JSON records of the game's web requests, the addresses of the two services and the name
// upload. Each record is one JSON object whose keys are the member names; `uid` is always the
// device's unique identifier.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct ExchangeRequest {  // body of "/api/exchange"
    std::string uid;
    std::string exchange_code;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ExchangeRequest, uid, exchange_code)

struct ExchangeResponse {  // reply of "/api/exchange"
    std::string uid;
    std::string exchange_code;
    int exchange_type = 0;  // 1 gems, 2 stars
    int exchange_amount = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ExchangeResponse, uid, exchange_code, exchange_type, exchange_amount)

struct PlayerNameRequest {  // body of "/api/user"
    std::string uid;
    std::string name;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PlayerNameRequest, uid, name)

struct ApiResponse {  // reply of "/api/user"; 0 is success
    int code = -1;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ApiResponse, code)

// Declared for later use; not sent or received yet.
struct PlayerDataRequest {
    std::string uid;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PlayerDataRequest, uid)

struct PlayerDataResponse {};
inline void to_json(nlohmann::json& j, const PlayerDataResponse&) { j = nlohmann::json::object(); }
inline void from_json(const nlohmann::json&, PlayerDataResponse&) {}

struct RankListRequest {
    std::string uid;
    std::string language;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RankListRequest, uid, language)

// The addresses of the two services, from the settings "ExchangeServiceHost" and
// "UserServiceHost", with their paths appended.
std::string ExchangeServiceUrl();
std::string UserServiceUrl();

// Posts PlayerNameRequest {device id, `playerName`} to the user service's "/api/user";
// `onDone(true)` on the main thread when the reply is an ApiResponse with code 0, `onDone(false)`
// for any other code, an unreadable reply, a failed request or a time-out.
void PostPlayerName(const std::string& playerName, std::function<void(bool)> onDone);

}  // namespace game
