#pragma once
// A stable sort of plain items by a 64-bit key: least-significant-digit radix passes over the
// bytes in which the keys, counted from the smallest, differ (keys close together, as counters
// and packed small numbers are, take two or three passes). For lists sorted every frame; `scratch` keeps its
// room between calls, so a steady caller allocates nothing.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Sorts `items` by `keyOf(item)` (a std::uint64_t), equal keys keeping their order.
template <class T, class KeyOf>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& scratch, KeyOf keyOf) {
    if (items.size() < 2) return;
    std::uint64_t least = keyOf(items.front());
    for (const T& item : items) least = std::min<std::uint64_t>(least, keyOf(item));
    std::uint64_t differ = 0;
    for (const T& item : items) differ |= keyOf(item) - least;
    scratch.resize(items.size());
    for (unsigned shift = 0; shift < 64; shift += 8) {
        if (!((differ >> shift) & 0xFFu)) continue;
        auto digit = [&](const T& item) { return ((keyOf(item) - least) >> shift) & 0xFFu; };
        std::uint32_t count[257] = {};
        for (const T& item : items) ++count[digit(item) + 1];
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const T& item : items) scratch[count[digit(item)]++] = item;
        items.swap(scratch);
    }
}

}  // namespace engine
