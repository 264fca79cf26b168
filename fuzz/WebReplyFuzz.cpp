// The web reply readers: the first byte picks one (the two typed time replies, the text time
// reply, the image header reader), the rest is the reply body.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/QezHttpNetClient.h"
#include "framework/core/QezUtils.h"
#include "fuzz/FuzzSupport.h"

namespace {
template <class T>
std::optional<T> Typed(const std::string& body) {
    try {
        return nlohmann::json::parse(body).get<T>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    using framework::QezUtils;
    switch (data[0] % 4) {
        case 0: QezUtils::TaobaoSeconds(Typed<framework::TaobaoTimestamp>(body)); break;
        case 1: QezUtils::PinduoduoSeconds(Typed<framework::PinduoduoTimestamp>(body)); break;
        case 2: QezUtils::XiaomiSeconds(body); break;
        case 3: {
            auto image = framework::DecodeWebImage(std::vector<std::uint8_t>(data + 1, data + size));
            if (image) fuzz::Check(image->width > 0 && image->height > 0, "a decoded image has a size");
            break;
        }
    }
    return 0;
}
