/*
 * Opens an SDL window and renderer and drives the engine through them frame by frame. A frame
 * takes SDL's events, turns them into queued engine input or lifecycle callbacks, advances the
 * engine on the window's own clock, and paints if the scene revision moved or a redraw was asked
 * for. The public methods are thin wrappers over Impl, which holds the SDL handles and the state
 * shared by event handling, drawing and the loops. The quit flag, once set, stays set and ends
 * both loops. Pointer positions reach the engine in drawable pixels, whatever size the window
 * reports.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/services/Log.h"

namespace tw {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// While idle the loop still wakes now and then, so a clock shown on screen keeps ticking.
constexpr int kIdleWaitMs = 250;

// SDL, SDL_ttf and SDL_image, started once per window and stopped with it
// (their init calls count references).
class SdlLibraries {
  public:
    SdlLibraries() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw SdlError(std::string("SDL: no video driver: ") + SDL_GetError());
        if (TTF_Init() != 0) {
            // A throwing constructor never runs its own destructor, so a failed TTF_Init has to
            // give the video subsystem back by hand.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw SdlError(std::string("SDL: cannot start SDL_ttf: ") + TTF_GetError());
        }
        IMG_Init(IMG_INIT_PNG);
    }
    ~SdlLibraries() {
        IMG_Quit();
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
};

}  // namespace

// Members are initialised in the order they stand, so SDL is already running when the constructor
// body opens the window. In the same way libraries is destroyed only after ~Impl's body has
// released the renderer and the window.
struct SdlWindow::Impl {
    Engine& engine;
    SdlOptions options;
    SdlCallbacks callbacks;
    SdlLibraries libraries;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    Uint64 clockStart = SDL_GetPerformanceCounter();
    uint64_t drawnRevision = 0;
    bool mustDraw = true;  // exposed, resized, or never drawn
    bool quit = false;
    bool inBackground = false;
    // Set by minimising alone, while inBackground also follows the focus: frame() still draws a
    // window that merely lost the focus, but not a minimised one.
    bool minimised = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    long draws = 0;

    Impl(Engine& e, SdlOptions o) : engine(e), options(std::move(o)) {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");         // a mouse is not a finger
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // cards are scaled down smoothly
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        // libraries is a finished member by now, so throwing here still shuts SDL down. ~Impl's
        // body does not run, which is why the renderer failure below destroys the window itself.
        if (!window) throw SdlError(std::string("SDL: cannot open a window: ") + SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) {
            // No GPU here (a virtual display, the offscreen driver): draw in software.
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            SDL_DestroyWindow(window);
            throw SdlError(std::string("SDL: cannot create a renderer: ") + SDL_GetError());
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        scene = std::make_unique<SceneRenderer>(renderer, options.assetDirs);
        followDrawableSize();
    }

    ~Impl() {
        // The scene goes first because its textures belong to the renderer.
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    double now() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - clockStart) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // Passes the renderer's output size to the engine, or the window size when the renderer gives
    // none. A zero size is dropped and an unchanged one is not passed again, so paired
    // SIZE_CHANGED and RESIZED events set it once. A redraw is asked for in every case.
    void followDrawableSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            SDL_GetWindowSize(window, &w, &h);
        }
        if (w > 0 && h > 0 && (w != engine.screenWidth() || h != engine.screenHeight())) {
            engine.setScreenSize(w, h);
        }
        mustDraw = true;
    }

    // Window (logical) pixels to drawable pixels, which the engine works in.
    Vec2 toDrawable(float x, float y) const {
        // With a 540 wide window over 1080 drawable pixels, x = 100 becomes 100 * 1080 / 540 =
        // 200. The floor of 1 keeps a zero window size from dividing by zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {
            x * static_cast<float>(engine.screenWidth()) / static_cast<float>(std::max(ww, 1)),
            y * static_cast<float>(engine.screenHeight()) / static_cast<float>(std::max(wh, 1))};
    }

    void goBackground() {
        // These two lines come before the early return, so a press under way is dropped and input
        // is off on each call, while the callback fires once per trip to the background.
        engine.input.cancelPress();
        engine.input.enabled = false;
        if (inBackground) return;
        inBackground = true;
        if (callbacks.onBackground) callbacks.onBackground();
    }

    void goForeground() {
        engine.input.enabled = true;
        if (!inBackground) return;
        inBackground = false;
        if (callbacks.onForeground) callbacks.onForeground();
    }

    // The player closed the window: the game saves, then the loop ends.
    void closeRequested() {
        // Closing the last window usually brings both a close event and SDL_QUIT, and this guard
        // lets onQuit run once. It also keeps onQuit from running after requestQuit(), which sets
        // the same flag.
        if (quit) return;
        quit = true;
        if (callbacks.onQuit) callbacks.onQuit();
    }

    void handle(const SDL_Event& ev) {
        InputSystem& input = engine.input;
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                closeRequested();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                goBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                goForeground();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches come as finger events; SDL's mouse copies of them are dropped.
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                    input.queuePointerDown(toDrawable(static_cast<float>(ev.button.x),
                                                      static_cast<float>(ev.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID) {
                    input.queuePointerMove(toDrawable(static_cast<float>(ev.motion.x),
                                                      static_cast<float>(ev.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                    input.queuePointerUp(toDrawable(static_cast<float>(ev.button.x),
                                                    static_cast<float>(ev.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
                // One pointer only: the first finger down owns it until it lifts.
                if (!fingerDown) {
                    fingerDown = true;
                    finger = ev.tfinger.fingerId;
                    input.queuePointerDown(fingerPoint(ev));
                }
                break;
            case SDL_FINGERMOTION:
                if (fingerDown && ev.tfinger.fingerId == finger)
                    input.queuePointerMove(fingerPoint(ev));
                break;
            case SDL_FINGERUP:
                if (fingerDown && ev.tfinger.fingerId == finger) {
                    fingerDown = false;
                    input.queuePointerUp(fingerPoint(ev));
                }
                break;
            case SDL_KEYDOWN:
                if (!ev.key.repeat &&
                    (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK ||
                     ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                    input.queueBack();
                }
                break;
            case SDL_WINDOWEVENT:
                handleWindow(ev.window);
                break;
            case SDL_RENDER_TARGETS_RESET:
                mustDraw = true;
                break;
            case SDL_RENDER_DEVICE_RESET:
                // Every texture went with the device: load them again.
                scene = std::make_unique<SceneRenderer>(renderer, options.assetDirs);
                mustDraw = true;
                break;
            default:
                break;
        }
    }

    // Scaling by the drawable size gives engine pixels in one step: 0.5 across 1080 is 540.
    // toDrawable() expects window pixels, so it is not used here.
    Vec2 fingerPoint(const SDL_Event& ev) const {
        // Finger positions are fractions of the window.
        return {ev.tfinger.x * static_cast<float>(engine.screenWidth()),
                ev.tfinger.y * static_cast<float>(engine.screenHeight())};
    }

    void handleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                followDrawableSize();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
                mustDraw = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised = true;
                goBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                goBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimised = false;
                mustDraw = true;
                goForeground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                goForeground();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closeRequested();
                break;
            default:
                break;
        }
    }

    // With a wait, the first event ends the sleep and is handled, then the rest of the queue is
    // drained. If the time runs out there is nothing to drain. A wait of 0 only drains.
    void pollEvents(int waitMs) {
        SDL_Event ev;
        if (waitMs > 0) {
            if (!SDL_WaitEventTimeout(&ev, waitMs)) return;
            handle(ev);
        }
        while (SDL_PollEvent(&ev)) handle(ev);
    }

    bool draw(const std::filesystem::path& png) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        scene->draw(buildDrawList(engine));
        bool ok = true;
        if (!png.empty()) ok = savePng(png);
        SDL_RenderPresent(renderer);
        // These two assignments mark the picture as current; without them frame() would draw every
        // time and run() would never sleep.
        drawnRevision = sceneRevision();
        mustDraw = false;
        ++draws;
        return ok;
    }

    // Reads the frame back before it is presented (the back buffer is gone after).
    bool savePng(const std::filesystem::path& png) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) {
            log::error(std::string("SDL: screenshot failed: ") + SDL_GetError());
            return false;
        }
        bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                       s->pitch) == 0;
        if (ok) {
            std::error_code ec;
            if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
            ok = IMG_SavePNG(s, png.string().c_str()) == 0;
        }
        if (!ok) log::error("SDL: cannot write screenshot " + png.string() + ": " + SDL_GetError());
        SDL_FreeSurface(s);
        return ok;
    }

    // Input queued by the events is there for the engine step that follows, and drawing comes last
    // so it shows that step's result. A quit request among the events still lets this frame
    // finish.
    void frame(int waitMs) {
        pollEvents(waitMs);
        engine.frame(now());
        if (!minimised && (mustDraw || sceneRevision() != drawnRevision)) draw({});
    }
};

SdlWindow::SdlWindow(Engine& engine, SdlOptions options)
    : engine_(engine), impl_(std::make_unique<Impl>(engine, std::move(options))) {}

SdlWindow::~SdlWindow() = default;

void SdlWindow::setCallbacks(SdlCallbacks callbacks) { impl_->callbacks = std::move(callbacks); }

void SdlWindow::requestQuit() { impl_->quit = true; }
bool SdlWindow::quitRequested() const { return impl_->quit; }

void SdlWindow::frame(int waitMs) { impl_->frame(waitMs); }

// next is the time the following frame is due. Adding a fixed step to it, rather than to the
// current time, keeps small delays from adding up, so the average stays near 60 frames a second.
void SdlWindow::run() {
    double next = impl_->now();
    while (!impl_->quit) {
        // Nothing moving and nothing to draw, or nothing shown: sleep until an
        // event comes. Tweens are functions of time, so they land right after.
        const bool sleepy = impl_->minimised || (engine_.idle() && !impl_->mustDraw &&
                                                 sceneRevision() == impl_->drawnRevision);
        impl_->frame(sleepy ? kIdleWaitMs : 0);
        // Time slept is not time lost: restarting the schedule here keeps the loop from rushing
        // frames after a 250 ms wait.
        if (sleepy) {
            next = impl_->now();
            continue;
        }
        next += kFrameSeconds;
        // Positive means time is left, in spite of the name. If next is 10.0165 and the clock says
        // 10.0100, the 0.0065 s left is cut to a 6 ms delay. When up to 0.25 s behind, frames run
        // without a delay until the schedule is caught up.
        const double late = next - impl_->now();
        if (late > 0) {
            SDL_Delay(static_cast<Uint32>(late * 1000));
        } else if (late < -0.25) {
            next = impl_->now();  // far behind (a stall): do not race to catch up
        }
    }
}

void SdlWindow::runFor(double seconds) {
    if (!(seconds > 0)) return;
    const double start = impl_->now();
    double next = start;
    while (!impl_->quit && impl_->now() - start < seconds) {
        impl_->frame(0);
        next += kFrameSeconds;
        // The wait ends at the next frame or at the end of the span, whichever is first. Rounding
        // up matters: 0.4 ms cut to 0 would let the loop spin through an extra frame, while 1 ms
        // reaches the deadline.
        const double wait = std::min(next, start + seconds) - impl_->now();
        if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
    }
}

bool SdlWindow::render(const std::filesystem::path& png) { return impl_->draw(png); }

// Waits at most 20 rounds of 10 ms, about 200 ms, for the window to report the new size. If it
// never does, the engine still gets whatever size the window has.
void SdlWindow::resize(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
    // A window manager answers asynchronously; give it a moment.
    for (int i = 0; i < 20; ++i) {
        impl_->pollEvents(0);
        int w = 0, h = 0;
        SDL_GetWindowSize(impl_->window, &w, &h);
        if (w == width && h == height) break;
        SDL_Delay(10);
    }
    impl_->followDrawableSize();
}

long SdlWindow::drawCount() const { return impl_->draws; }

std::string SdlWindow::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return "";
    return info.name;
}

bool screenshotWhenSettled(SdlWindow& window, const std::filesystem::path& png, double maxSeconds) {
    Engine& engine = window.engine();
    // A few quiet frames in a row: one idle frame can fall between two steps of a deal.
    constexpr int kQuietFrames = 3;
    const long maxFrames = std::lround(std::max(maxSeconds, 0.0) * 60);
    int quiet = 0;
    for (long i = 0; i < maxFrames && quiet < kQuietFrames && !window.quitRequested(); ++i) {
        window.runFor(kFrameSeconds);
        quiet = engine.idle() ? quiet + 1 : 0;
    }
    // Reached on a timeout or a quit as well, so a picture is attempted even if the game never
    // settled.
    return window.render(png);
}

// Starts the video subsystem and stops it at once. SDL counts the starts, so a window already open
// keeps its own. The reason is written only on failure.
bool sdlVideoAvailable(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace tw
