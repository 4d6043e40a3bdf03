// Pointer input: the front end queues raw pointer events; once a frame the
// engine dispatches them to the element under the pointer. Interface
// elements are hit first (topmost first); otherwise a ray along the view axis
// finds the nearest world element with a hit box. Events go to the first
// PointerHandler on the hit element or its ancestors. One pointer only.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Element.h"

namespace tw {

struct PointerEvent {
    Vec2 screen;       // pixels, origin top-left
    Vec2 world;        // table position under the pointer
    Vec2 pressScreen;  // where the press began
    Vec2 pressWorld;
    Element* target = nullptr;  // the element that received the press
};

class PointerHandler : public Behaviour {
public:
    // Handlers check it themselves: an untouchable card still swallows the ray.
    bool touchable = true;
    virtual void onPointerDown(const PointerEvent&) {}
    // Every move while pressed, before and after the drag threshold: table
    // handlers measure their own distances.
    virtual void onPointerMove(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Released over the pressed element without a drag having begun.
    virtual void onPointerClick(const PointerEvent&) {}
};

// An interface button: a click runs onClick while interactable.
class Button : public PointerHandler {
public:
    bool interactable = true;
    std::function<void()> onClick;
    void onPointerClick(const PointerEvent&) override {
        if (interactable && touchable && onClick) onClick();
    }
};

class InputSystem {
public:
    // `canvasRoots` are searched topmost (highest sorting order) first.
    InputSystem(Element& worldRoot, std::vector<Element*> canvasRoots, Camera& camera);

    // Pixels the pointer must travel before a press becomes a drag.
    float dragThreshold = 10;
    // Interface hits are off while false (e.g. the SDL window lost focus).
    bool enabled = true;

    // Raw events from the front end; dispatched at the next dispatch().
    void queuePointerDown(Vec2 screen);
    void queuePointerMove(Vec2 screen);
    void queuePointerUp(Vec2 screen);
    void queueBack();

    // The engine's input stage: delivers the queued events in order.
    void dispatch();
    // Clears the per-frame flags; the engine calls it at the end of a frame.
    void endFrame();

    bool pointerDown() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
    // Reading the back key consumes it for this frame.
    bool consumeBack();
    bool backPressedThisFrame() const { return backThisFrame_; }
    Vec2 pointerPosition() const { return pointer_; }

    // Hits, nearest first. World hits are elements with a hit box, active in
    // the hierarchy, containing the point; interface hits are canvas elements
    // that are raycast targets or have a PointerHandler.
    std::vector<Element*> raycastWorld(Vec2 world) const;
    std::vector<Element*> raycastUi(Vec2 screen) const;
    bool isPointerOverUi() const { return !raycastUi(pointer_).empty(); }
    std::vector<Element*> uiElementsUnderPointer() const { return raycastUi(pointer_); }

    // Ends a press in progress as if released where the pointer is (the
    // back key, a lost focus).
    void cancelPress();

    const Camera& camera() const { return camera_; }

private:
    struct Queued {
        enum class Kind { Down, Move, Up, Back } kind;
        Vec2 screen;
    };
    PointerEvent makeEvent(Vec2 screen) const;
    static PointerHandler* handlerOf(Element* e);
    // The element a press at `screen` lands on: the topmost interface hit,
    // else the nearest world hit; nullptr when nothing is there.
    Element* hitAt(Vec2 screen) const;
    // Interface elements in drawing order (front ends draw in this order).
    std::vector<Element*> uiDrawOrder() const;
    void down(Vec2 s);
    void move(Vec2 s);
    void up(Vec2 s);
    // A release (completed: a click when still over the pressed element) or a cancel.
    void endPress(Vec2 s, bool completed);

    Element& worldRoot_;
    std::vector<Element*> canvasRoots_;
    Camera& camera_;
    std::vector<Queued> queue_;
    bool pressed_ = false, dragging_ = false;
    bool releasedThisFrame_ = false, backThisFrame_ = false, backConsumed_ = false;
    Vec2 pointer_{}, pressScreen_{};
    Vec2 pressWorld_{};
    Element* pressTarget_ = nullptr;
    PointerHandler* pressHandler_ = nullptr;
    std::weak_ptr<const bool> pressLife_;   // the handler's element
    std::weak_ptr<const bool> targetLife_;  // the element that was hit
};

}  // namespace tw
