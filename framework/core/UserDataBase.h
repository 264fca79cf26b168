#pragma once
// Small generic pieces around saved user data.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/core/QezLocalSave.h"

namespace framework {

enum class EnUserDataResult : std::int32_t { None = 0, OK = 1, NetworkError = 2, NoData = 3 };

template <class T>
struct OptionUserData {
    EnUserDataResult result = EnUserDataResult::None;
    T data{};
    OptionUserData(EnUserDataResult r, T d) : result(r), data(std::move(d)) {}
};

struct OptionUserNetData {
    EnUserDataResult result = EnUserDataResult::None;
    std::string jsonData;
    OptionUserNetData(EnUserDataResult r, std::string json) : result(r), jsonData(std::move(json)) {}
};

// Base of saved user-data records.
class UserDataBase {
public:
    virtual ~UserDataBase() = default;
    virtual void OnInstanceCreated() {}

    // A new T, after its OnInstanceCreated.
    template <class T>
    static std::shared_ptr<T> CreateInstance() {
        static_assert(std::is_base_of_v<UserDataBase, T>);
        auto t = std::make_shared<T>();
        t->OnInstanceCreated();
        return t;
    }
    // The saved record, or nullptr (logged) when there is none.
    template <class T>
    static std::shared_ptr<T> LoadLocalData(const std::string& dataKey) {
        auto t = QezLocalSave::Load<T>(dataKey);
        if (!t) LogLoadFailed(dataKey);
        return t;
    }
    // The saved record, or a new T (without OnInstanceCreated).
    template <class T>
    static std::shared_ptr<T> LoadOrCreateLocalData(const std::string& dataKey) {
        if (auto t = LoadLocalData<T>(dataKey)) return t;
        return std::make_shared<T>();
    }

private:
    static void LogLoadFailed(const std::string& dataKey);
};

}  // namespace framework
