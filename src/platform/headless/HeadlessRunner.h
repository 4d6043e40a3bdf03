// The headless front end: the engine's frames on a fixed 60 Hz virtual clock,
// nothing drawn. A wait of s seconds is exactly round(s * 60) frames, so a
// script replays the same way on every machine.
#pragma once

#include "platform/headless/ScriptDriver.h"

namespace tw {

class HeadlessRunner : public FrameRunner {
  public:
    static constexpr int kFramesPerSecond = 60;

    explicit HeadlessRunner(Engine& engine) : engine_(engine) {}

    void advance(double seconds) override;
    void step() override;
    bool screenshot(const std::filesystem::path&) override { return false; }
    void resize(int width, int height) override;

    // Frames run so far, and the virtual clock handed to the last one.
    long frames() const { return frames_; }
    double now() const { return static_cast<double>(frames_) / kFramesPerSecond; }

  private:
    Engine& engine_;
    long frames_ = 0;
};

}  // namespace tw
