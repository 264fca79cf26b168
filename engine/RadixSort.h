#pragma once
// A stable sort of plain items by a 64-bit key: least-significant-digit radix passes over the
// bytes in which the keys differ (keys that share their high bytes, as counters and packed
// small numbers do, take two or three passes). For lists sorted every frame; `scratch` keeps its
// room between calls, so a steady caller allocates nothing.
#include <cstdint>
#include <vector>

namespace engine {

// Sorts `items` by `keyOf(item)` (a std::uint64_t), equal keys keeping their order.
template <class T, class KeyOf>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& scratch, KeyOf keyOf) {
    if (items.size() < 2) return;
    const std::uint64_t first = keyOf(items.front());
    std::uint64_t differ = 0;
    for (const T& item : items) differ |= keyOf(item) ^ first;
    scratch.resize(items.size());
    for (unsigned shift = 0; shift < 64; shift += 8) {
        if (!((differ >> shift) & 0xFFu)) continue;
        std::uint32_t count[257] = {};
        for (const T& item : items) ++count[((keyOf(item) >> shift) & 0xFFu) + 1];
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const T& item : items) scratch[count[(keyOf(item) >> shift) & 0xFFu]++] = item;
        items.swap(scratch);
    }
}

}  // namespace engine
