// The desktop window: shows the engine's scene in an SDL2 window and turns
// SDL events into engine input and lifecycle callbacks. SDL stays behind
// this header, so the app that uses it never includes SDL itself.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/headless/ScriptDriver.h"

namespace tw {

// No video driver could start, or the window or its renderer could not be made.
class SdlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SdlOptions {
    std::string title = "Tarnwell";
    int width = 540;  // window size; tall is portrait
    int height = 960;
    // Textures are <dir>/<resource path>.png, the first directory that has one wins.
    std::vector<std::filesystem::path> assetDirs;
    bool resizable = true;
    bool hidden = false;  // tests and screenshots need no visible window
};

struct SdlCallbacks {
    std::function<void()> onBackground;  // minimised or lost the focus
    std::function<void()> onForeground;  // back again
    std::function<void()> onQuit;        // the window was closed
};

class SdlWindow {
  public:
    SdlWindow(Engine& engine, SdlOptions options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Engine& engine() { return engine_; }
    void setCallbacks(SdlCallbacks callbacks);

    // The interactive loop: runs frames until the window is closed or
    // requestQuit() is called, sleeping on events while nothing moves.
    void run();
    // Ends run() after this frame (the game's own quit; no onQuit callback).
    void requestQuit();
    bool quitRequested() const;

    // One frame on the real clock: events, engine frame, drawing when the
    // scene changed. `waitMs` > 0 first waits that long for an event.
    void frame(int waitMs = 0);
    // Runs frames for `seconds` of real time at about 60 per second.
    void runFor(double seconds);

    // Draws the scene now, and writes it as a PNG when `png` is not empty.
    // False (with a log line) when the picture could not be written.
    bool render(const std::filesystem::path& png = {});

    // Sets the window size; the engine follows the drawable size.
    void resize(int width, int height);

    // Frames actually drawn so far (a frame with no change draws nothing).
    long drawCount() const;
    std::string videoDriver() const;
    std::string rendererName() const;

  private:
    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

// The same script commands as headless, played on the window in real time.
class SdlRunner : public FrameRunner {
  public:
    explicit SdlRunner(SdlWindow& window) : window_(window) {}
    void advance(double seconds) override { window_.runFor(seconds); }
    void step() override { window_.frame(); }
    bool screenshot(const std::filesystem::path& file) override { return window_.render(file); }
    void resize(int width, int height) override { window_.resize(width, height); }

  private:
    SdlWindow& window_;
};

// The --screenshot option: lets the game settle (the deal's animations end,
// nothing left moving) for at most `maxSeconds` of real time, then writes
// the frame as a PNG. False when it could not be written.
bool screenshotWhenSettled(SdlWindow& window, const std::filesystem::path& png,
                           double maxSeconds = 10);

// Whether some SDL video driver can start here, and why not when none can.
bool sdlVideoAvailable(std::string* why = nullptr);

}  // namespace tw
