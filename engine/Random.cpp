/*
 * Draws numbers from Mersenne Twister generators and holds the two shared streams, which start
 * from fixed seeds until Random::Seed is called.
 */
#include "engine/Random.h"

namespace engine {

int RandomStream::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(gen_);
}
float RandomStream::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return static_cast<float>(lo + (hi - lo) * d(gen_));
}
float RandomStream::Value() { return Range(0.0f, 1.0f); }

namespace {
RandomStream& G() {
    static RandomStream s(12345);
    return s;
}
RandomStream& C() {
    static RandomStream s(54321);
    return s;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    G().Seed(seed);
    C().Seed(seed ^ 0x9E3779B97F4A7C15ull);
}
RandomStream& Random::Gameplay() { return G(); }
RandomStream& Random::Cosmetic() { return C(); }

}  // namespace engine
