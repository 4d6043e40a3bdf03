/*
 * Turns 64-bit generator output into bounded integers by redrawing values beyond the last whole
 * multiple of the span.
 */
#include "platform/services/Random.h"

namespace tw {

int SeededRandom::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting: INT_MIN to INT_MAX spans 4294967295, which an int cannot hold.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the top partial block so every value is equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t v = gen_();
    while (v >= limit) v = gen_();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(v % span));
}

std::unique_ptr<Random> makeDefaultRandom() {
    std::random_device rd;
    // Two draws fill the upper and lower halves.
    const uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    return std::make_unique<SeededRandom>(seed);
}

}  // namespace tw
