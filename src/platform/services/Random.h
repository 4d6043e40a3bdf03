// The platform's random source: a uniform integer in a half-open range.
// The game uses the default (unseeded) source; tools and tests seed it so a
// shuffle can be reproduced.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace tw {

class Random {
public:
    virtual ~Random() = default;
    // Uniform in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    virtual int range(int minInclusive, int maxExclusive) = 0;
};

// Deterministic for a given seed on every platform: the bounded draw is our
// own (rejection sampling), not a standard-library distribution.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(uint64_t seed) : gen_(seed) {}
    int range(int minInclusive, int maxExclusive) override;

private:
    std::mt19937_64 gen_;
};

// Seeded from the operating system's entropy.
std::unique_ptr<Random> makeDefaultRandom();

}  // namespace tw
