// Frame time from the front end's real clock.
#include "platform/time/Time.h"

#include <algorithm>

namespace tw {

void Time::beginFrame(double realNow) {
    if (!started_) {
        started_ = true;
        realStart_ = realNow;
        realNow_ = realNow;
        unscaledDeltaTime_ = 0;
    } else {
        // A clock that steps back gives an empty frame, never a negative one.
        const double d =
            std::clamp(realNow - realNow_, 0.0, static_cast<double>(kMaximumDeltaTime));
        unscaledDeltaTime_ = static_cast<float>(d);
        realNow_ = std::max(realNow, realNow_);
    }
    deltaTime_ = unscaledDeltaTime_ * timeScale;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    ++frameCount_;
}

}  // namespace tw
