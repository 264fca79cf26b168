#pragma once
// Sorting and merging of lists that come in a few runs in order already, or nearly: galloping
// insertion for a run nearly in order, and merges that copy whole blocks between entries of the
// other side. For lists ordered every frame (the scheduler's).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace engine::detail {
// Internal linkage, as in a file of their own: each includer keeps its copies to itself, so the
// compiler may fold them into their few callers.
namespace {

// The first element of [first, last) for which `after` holds, where it holds for a suffix: probes
// at 1, 2, 4, ... from the front, then a binary search within the last step, so that a short
// block costs a few comparisons and a long one twice its logarithm.
template <class It, class After>
It Gallop(It first, It last, After after) {
    const auto n = last - first;
    std::ptrdiff_t bound = 1;
    while (bound <= n && !after(first[bound - 1])) bound *= 2;
    return std::partition_point(first + bound / 2, first + std::min(bound - 1, n),
                                [&](const auto& x) { return !after(x); });
}

// Insertion sort of a run that is nearly in order: an entry out of place finds its place by
// galloping back from where it is, and the entries it passes move up at once. An entry far out of
// place (in a block of equal moments that the timeline holds in the other order of scheduling)
// costs the logarithm of the distance and one move, not a step per entry passed.
template <class T, class Less>
void InsertionSort(T* first, T* last, Less less) {
    for (T* i = first + (first != last); i < last; ++i) {
        if (!less(*i, *(i - 1))) continue;
        const T item = *i;
        using Back = std::reverse_iterator<T*>;
        T* at = Gallop(Back(i), Back(first), [&](const T& x) { return !less(item, x); }).base();
        std::move_backward(at, i, i + 1);
        *at = item;
    }
}

// std::merge of two sorted runs, block by block: the scheduler's runs interleave in long blocks
// (a group of calls of one rate, then one of another), so each block is found by galloping and
// copied at once. Among equal entries those of `a` come first, as with std::merge.
template <class T, class Less>
T* MergeInto(const T* a, const T* aEnd, const T* b, const T* bEnd, T* out, Less less) {
    while (a != aEnd && b != bEnd) {
        const T* aStop = Gallop(a, aEnd, [&](const T& x) { return less(*b, x); });
        out = std::copy(a, aStop, out);
        a = aStop;
        if (a == aEnd) break;
        const T* bStop = Gallop(b, bEnd, [&](const T& y) { return !less(y, *a); });
        out = std::copy(b, bStop, out);
        b = bStop;
    }
    return std::copy(b, bEnd, std::copy(a, aEnd, out));
}

// Merges neighbouring sorted runs of `v` (`runs`: their starts, then v's size; none empty) until
// one is left, each round from `v` into `scratch`, which then trade places. Runs that are in
// order already cost one move per entry and round.
template <class T, class Less>
void MergeRuns(std::vector<T>& v, std::vector<T>& scratch, std::vector<size_t>& runs, Less less) {
    const size_t n = v.size();
    while (runs.size() > 2) {
        if (scratch.size() < n) scratch.resize(n);
        const T* in = v.data();
        T* out = scratch.data();
        size_t kept = 0, r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            MergeInto(in + runs[r], in + runs[r + 1], in + runs[r + 1], in + runs[r + 2], out + runs[r], less);
            runs[kept++] = runs[r];
        }
        if (r + 1 < runs.size()) {  // an odd run left over
            std::copy(in + runs[r], in + runs[r + 1], out + runs[r]);
            runs[kept++] = runs[r];
        }
        runs[kept++] = n;
        runs.resize(kept);
        v.swap(scratch);
        v.resize(n);
    }
}

}  // namespace
}  // namespace engine::detail
