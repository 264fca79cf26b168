#pragma once
// A stable sort of plain items by a 64-bit key: least-significant-digit radix passes over the
// bytes in which the keys differ (keys close together, as counters, ranks and packed small
// numbers are, take one or two passes). One read pass finds those bytes, a second counts every
// one of them at once, then each takes one pass that moves the items. For lists sorted every
// frame; `scratch` keeps its room between calls, so a steady caller allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

namespace detail {
// Counts the digits at shifts[0..D) of every key at once; D is a constant so that the loop over
// the digits unrolls.
template <unsigned D, class T, class KeyOf>
void CountDigits(const std::vector<T>& items, KeyOf& keyOf, const unsigned (&shifts)[8],
                 std::uint32_t (&count)[8][256]) {
    for (const T& item : items) {
        const std::uint64_t key = keyOf(item);
        for (unsigned d = 0; d < D; ++d) ++count[d][(key >> shifts[d]) & 0xFFu];
    }
}
}  // namespace detail

// Lists up to this long are sorted by insertion instead.
inline constexpr std::size_t kInsertionSortMost = 64;

// Sorts `items` by `keyOf(item)` (a std::uint64_t), equal keys keeping their order.
template <class T, class KeyOf>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& scratch, KeyOf keyOf) {
    const std::size_t n = items.size();
    if (n < 2) return;
    // A short list is sorted in place by insertion (stable, as each item goes after its equals):
    // cheaper than the passes' 256 buckets a byte.
    if (n <= kInsertionSortMost) {
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint64_t key = keyOf(items[i]);
            std::size_t j = i;
            if (keyOf(items[j - 1]) <= key) continue;
            T moving = items[i];
            do {
                items[j] = items[j - 1];
                --j;
            } while (j > 0 && keyOf(items[j - 1]) > key);
            items[j] = moving;
        }
        return;
    }
    // The bits in which some key differs from the first: a byte without any is the same in every
    // key and needs no pass.
    const std::uint64_t first = keyOf(items.front());
    std::uint64_t differ = 0;
    for (const T& item : items) differ |= keyOf(item) ^ first;
    if (!differ) return;
    unsigned shifts[8];
    unsigned digits = 0;
    for (unsigned shift = 0; shift < 64; shift += 8)
        if ((differ >> shift) & 0xFFu) shifts[digits++] = shift;
    // count[d][b]: the keys whose digit d is b, then (summed) where the first of them goes.
    std::uint32_t count[8][256];
    for (unsigned d = 0; d < digits; ++d)
        for (std::uint32_t& c : count[d]) c = 0;
    switch (digits) {
        case 1: detail::CountDigits<1>(items, keyOf, shifts, count); break;
        case 2: detail::CountDigits<2>(items, keyOf, shifts, count); break;
        case 3: detail::CountDigits<3>(items, keyOf, shifts, count); break;
        case 4: detail::CountDigits<4>(items, keyOf, shifts, count); break;
        case 5: detail::CountDigits<5>(items, keyOf, shifts, count); break;
        case 6: detail::CountDigits<6>(items, keyOf, shifts, count); break;
        case 7: detail::CountDigits<7>(items, keyOf, shifts, count); break;
        default: detail::CountDigits<8>(items, keyOf, shifts, count); break;
    }
    scratch.resize(n);
    for (unsigned d = 0; d < digits; ++d) {
        std::uint32_t at = 0;
        for (std::uint32_t& c : count[d]) {
            const std::uint32_t here = c;
            c = at;
            at += here;
        }
        const unsigned shift = shifts[d];
        for (const T& item : items) scratch[count[d][(keyOf(item) >> shift) & 0xFFu]++] = item;
        items.swap(scratch);
    }
}

}  // namespace engine
