// The frame loop shared by every front end.
#include "platform/engine/Engine.h"

namespace tw {

namespace {
std::unique_ptr<Element> makeRoot() {
    auto root = std::make_unique<Element>("Scene");
    root->createChild("World");
    Element* canvas = root->createChild("Canvas");
    // Stretched over the whole canvas: children lay out against the screen.
    CanvasRect& r = canvas->editRect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {0, 0};
    return root;
}
}  // namespace

Engine::Engine(int screenWidth, int screenHeight)
    : root_(makeRoot()),
      world_(root_->child(0)),
      canvas_(root_->child(1)),
      input(*world_, {canvas_}, camera),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight) {
    camera.screenWidth = screenWidth;
    camera.screenHeight = screenHeight;
}

Engine::~Engine() {
    routines.stopAll();
    tweens.cancelAll();
    root_.reset();
}

void Engine::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    camera.screenWidth = width;
    camera.screenHeight = height;
    bumpSceneRevision();
}

void Engine::addUpdater(std::function<void()> update) { updaters_.push_back(std::move(update)); }

void Engine::frame(double realNow) {
    time.beginFrame(realNow);
    routines.beginFrame();
    input.dispatch();
    // An updater may add updaters; they run from the next frame on.
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        auto update = updaters_[i];  // a copy: the list may grow while it runs
        update();
    }
    routines.update(time.deltaTime(), time.unscaledDeltaTime());
    tweens.update(time.deltaTime(), time.unscaledDeltaTime());
    input.endFrame();
}

bool Engine::idle() const {
    return !tweens.anyMoving(time.timeScale) && !routines.anyWaiting(time.timeScale);
}

}  // namespace tw
