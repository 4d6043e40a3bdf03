#include "platform/headless/HeadlessRunner.h"

#include <cmath>

namespace tw {

void HeadlessRunner::advance(double seconds) {
    if (!(seconds > 0)) return;
    const long n = std::lround(seconds * kFramesPerSecond);
    for (long i = 0; i < n; ++i) step();
}

void HeadlessRunner::step() {
    // The clock is a frame count, never a running sum, so it cannot drift.
    ++frames_;
    engine_.frame(now());
}

void HeadlessRunner::resize(int width, int height) { engine_.setScreenSize(width, height); }

}  // namespace tw
