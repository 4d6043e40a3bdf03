// One running game: the scene, its camera and canvas, time, tweens, routines
// and input, stepped in a fixed frame order by a front end:
//   input events -> pointer handlers -> updaters (the controller) ->
//   routines -> tweens -> (the front end draws)
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Element.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace tw {

class Engine {
    // Declared first: the input system is built on them.
    std::unique_ptr<Element> root_;
    Element* world_;
    Element* canvas_;

public:
    Engine(int screenWidth, int screenHeight);
    // Ends the routines and tweens, then the scene while both still exist:
    // behaviours may cancel their tweens as they go.
    ~Engine();

    // The scene root has two children: "World" (the table, in world units)
    // and "Canvas" (interface elements, in canvas units).
    Element& root() { return *root_; }
    Element& world() { return *world_; }
    Element& canvas() { return *canvas_; }

    Time time;
    Camera camera;
    Tweens tweens;
    Routines routines;
    InputSystem input;

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    CanvasMetrics canvasMetrics() const { return canvasMetricsFor(screenWidth_, screenHeight_); }
    // A window resize or rotation: the controller notices it in its update.
    void setScreenSize(int width, int height);

    // Called each frame after the pointer handlers, in registration order.
    void addUpdater(std::function<void()> update);

    // One frame at real time `realNow` (seconds on the front end's clock).
    void frame(double realNow);

    // Nothing is animating or waiting on time: a front end may sleep until
    // the next input event. Game-time tweens and waits do not count while
    // the time scale is 0: only code run by a frame can unfreeze them.
    bool idle() const;

private:
    int screenWidth_, screenHeight_;
    std::vector<std::function<void()>> updaters_;
};

}  // namespace tw
