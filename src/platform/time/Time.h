// Frame time: a global time scale (popups set it to 0), scaled and unscaled
// frame durations, and a real-time clock since start that keeps counting
// while the application is in the background.
#pragma once

namespace tw {

class Time {
public:
    // The longest frame the game is told about, so one long stall (a
    // breakpoint, a trip to the background) does not jump game time.
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

    float timeScale = 1;

    // Front ends call this once a frame with their real clock, in seconds.
    void beginFrame(double realNow);

    float deltaTime() const { return deltaTime_; }                  // scaled
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }  // real
    double time() const { return time_; }                           // scaled, since start
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realNow_ - realStart_; }
    long frameCount() const { return frameCount_; }

private:
    bool started_ = false;
    double realStart_ = 0, realNow_ = 0;
    double time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    long frameCount_ = 0;
};

}  // namespace tw
