/*
 * Logs the key for which LoadLocalData got no record, at info level.
 */
#include "framework/core/UserDataBase.h"

#include <fmt/format.h>

#include "engine/Log.h"

namespace framework {

void UserDataBase::LogLoadFailed(const std::string& dataKey) {
    engine::Log::Info(fmt::format("本地数据加载失败: {0}", dataKey));
}

}  // namespace framework
