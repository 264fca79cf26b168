#pragma once
// Seeded random streams. Gameplay draws and cosmetic draws use separate streams, so a seeded
// battle is reproducible whatever the effects draw.
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]

private:
    std::mt19937_64 gen_;
};

class Random {
public:
    static void Seed(std::uint64_t seed);  // reseeds both streams (cosmetic gets a derived seed)
    static RandomStream& Gameplay();
    static RandomStream& Cosmetic();
    // Shorthand for the gameplay stream.
    static int Range(int minInclusive, int maxExclusive) { return Gameplay().Range(minInclusive, maxExclusive); }
    static float Range(float a, float b) { return Gameplay().Range(a, b); }
    static float Value() { return Gameplay().Value(); }
};

}  // namespace engine
