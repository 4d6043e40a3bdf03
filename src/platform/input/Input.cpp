// Pointer dispatch: hit testing on the canvas and the table, the press /
// drag / release / click sequence, and the back key.
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Lists `e` and its descendants, parents before children. An inactive element drops its whole
// subtree, so whatever is listed is active all the way up to the starting element.
void collectActive(Element* e, std::vector<Element*>& out) {
    if (!e->activeSelf()) return;
    out.push_back(e);
    for (const auto& c : e->children()) collectActive(c.get(), out);
}

}  // namespace

// Keeps references to the world root and the camera, so both must outlive this object. The canvas
// roots may come in any order; they are sorted at each use.
InputSystem::InputSystem(Element& worldRoot, std::vector<Element*> canvasRoots, Camera& camera)
    : worldRoot_(worldRoot), canvasRoots_(std::move(canvasRoots)), camera_(camera) {}

void InputSystem::queuePointerDown(Vec2 screen) { queue_.push_back({Queued::Kind::Down, screen}); }
void InputSystem::queuePointerMove(Vec2 screen) { queue_.push_back({Queued::Kind::Move, screen}); }
void InputSystem::queuePointerUp(Vec2 screen) { queue_.push_back({Queued::Kind::Up, screen}); }
void InputSystem::queueBack() { queue_.push_back({Queued::Kind::Back, {}}); }

void InputSystem::dispatch() {
    // Handlers may queue events (a synthetic press); those wait for the next frame.
    std::vector<Queued> events;
    // Swapping empties queue_ before any handler runs, so an event queued by a handler cannot
    // disturb the loop below.
    events.swap(queue_);
    for (const Queued& q : events) {
        switch (q.kind) {
            case Queued::Kind::Down:
                down(q.screen);
                break;
            case Queued::Kind::Move:
                move(q.screen);
                break;
            case Queued::Kind::Up:
                up(q.screen);
                break;
            case Queued::Kind::Back:
                // Only a flag: two back events in one frame count as one.
                backThisFrame_ = true;
                break;
        }
    }
}

// These flags live for one frame, so this must run after the code that reads them.
void InputSystem::endFrame() {
    releasedThisFrame_ = false;
    backThisFrame_ = false;
    backConsumed_ = false;
}

// The first caller in a frame gets true and later ones false, so one key press closes one thing.
// backPressedThisFrame() stays true regardless.
bool InputSystem::consumeBack() {
    if (!backThisFrame_ || backConsumed_) return false;
    backConsumed_ = true;
    return true;
}

PointerEvent InputSystem::makeEvent(Vec2 screen) const {
    PointerEvent ev;
    ev.screen = screen;
    ev.world = camera_.screenToWorld(screen);
    ev.pressScreen = pressScreen_;
    // Stored at the press, not recomputed, so it stays put if the camera changes during a drag.
    ev.pressWorld = pressWorld_;
    // The pressed element may have been destroyed since; its expired life token turns the stale
    // pointer into nullptr.
    ev.target = targetLife_.expired() ? nullptr : pressTarget_;
    return ev;
}

// Starts at the element itself and climbs, so a press on a label inside a button finds the button.
PointerHandler* InputSystem::handlerOf(Element* e) {
    for (; e; e = e->parent()) {
        if (auto* h = e->behaviour<PointerHandler>()) return h;
    }
    return nullptr;
}

std::vector<Element*> InputSystem::uiDrawOrder() const {
    // Canvases by sorting order, and inside each its top-level children by
    // sorting order (popups), then tree order: the order they are drawn in.
    std::vector<Element*> roots = canvasRoots_;
    std::stable_sort(roots.begin(), roots.end(), [](const Element* a, const Element* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    std::vector<Element*> out;
    for (Element* root : roots) {
        // Checked through the hierarchy because collectActive looks at an element's own flag and
        // below, not at its ancestors.
        if (!root->activeInHierarchy()) continue;
        out.push_back(root);
        std::vector<Element*> tops;
        for (const auto& c : root->children()) tops.push_back(c.get());
        // Stable, so equal orders keep tree order: children A, B, C with orders 0, 5, 0 are drawn
        // A, C, B. Sorting orders deeper down are not consulted.
        std::stable_sort(tops.begin(), tops.end(), [](const Element* a, const Element* b) {
            return a->sortingOrder() < b->sortingOrder();
        });
        for (Element* t : tops) collectActive(t, out);
    }
    return out;
}

std::vector<Element*> InputSystem::raycastUi(Vec2 screen) const {
    std::vector<Element*> hits;
    if (!enabled) return hits;
    const CanvasMetrics m = canvasMetricsFor(camera_.screenWidth, camera_.screenHeight);
    const Vec2 p = screenToCanvas(screen, m, camera_.screenHeight);
    const std::vector<Element*> drawn = uiDrawOrder();
    // Walked backwards: what is drawn last lies on top and must be hit first.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Element* e = *it;
        if (!e->isCanvasElement()) continue;
        // An element that is neither a raycast target nor a handler itself lets the press through
        // to what lies beneath.
        if (!e->raycastTarget() && !e->behaviour<PointerHandler>()) continue;
        // Which canvas it belongs to: the root it was collected under.
        const Element* root = e;
        while (root &&
               std::find(canvasRoots_.begin(), canvasRoots_.end(), root) == canvasRoots_.end()) {
            root = root->parent();
        }
        if (!root) continue;
        if (canvasRectOf(*e, *root, m.size).contains(p)) hits.push_back(e);
    }
    return hits;
}

// Tests each active hit box against the point and sorts the hits by depth, smaller z first.
// `enabled` is not consulted here.
std::vector<Element*> InputSystem::raycastWorld(Vec2 world) const {
    std::vector<Element*> all;
    collectActive(&worldRoot_, all);
    struct Hit {
        Element* e;
        float z;
    };
    std::vector<Hit> hits;
    // Later in the tree is drawn later: it wins a tie in depth.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Element* e = *it;
        const auto& hb = e->hitBox();
        if (!hb) continue;
        const Vec3 pos = e->worldPosition();
        const Vec3 sc = e->worldScale();
        const float cx = pos.x + sc.x * hb->center.x;
        const float cy = pos.y + sc.y * hb->center.y;
        // The size takes the absolute scale so that a mirrored element keeps a positive extent,
        // while the centre offset keeps the sign. With x 3, scale -2, centre 0.5 and width 1, the
        // box is centred on 2 and spans 1 to 3. Rotation plays no part.
        const float hw = hb->size.x * std::abs(sc.x) / 2;
        const float hh = hb->size.y * std::abs(sc.y) / 2;
        if (std::abs(world.x - cx) <= hw && std::abs(world.y - cy) <= hh)
            hits.push_back({e, pos.z});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.z < b.z; });
    std::vector<Element*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.e);
    return out;
}

Element* InputSystem::hitAt(Vec2 screen) const {
    // Without this check a disabled interface would give no hits and the press would fall through
    // to the table.
    if (!enabled) return nullptr;
    const auto ui = raycastUi(screen);
    if (!ui.empty()) return ui.front();
    const auto world = raycastWorld(camera_.screenToWorld(screen));
    return world.empty() ? nullptr : world.front();
}

void InputSystem::down(Vec2 s) {
    pointer_ = s;
    // One pointer only: a second press without a release ends the first.
    if (pressed_) cancelPress();
    pressed_ = true;
    dragging_ = false;
    pressScreen_ = s;
    pressWorld_ = camera_.screenToWorld(s);
    pressTarget_ = hitAt(s);
    pressHandler_ = pressTarget_ ? handlerOf(pressTarget_) : nullptr;
    // Target and handler can sit on different elements, so each has its own life token.
    targetLife_ = pressTarget_ ? pressTarget_->lifeToken() : std::weak_ptr<const bool>{};
    pressLife_ =
        pressHandler_ ? pressHandler_->element()->lifeToken() : std::weak_ptr<const bool>{};
    // Called last, with the state complete, so a handler may cancel the press from here.
    if (pressHandler_) pressHandler_->onPointerDown(makeEvent(s));
}

// The position is tracked even with no press, for the queries about what is under the pointer.
void InputSystem::move(Vec2 s) {
    pointer_ = s;
    if (!pressed_) return;
    if (pressHandler_ && !pressLife_.expired()) pressHandler_->onPointerMove(makeEvent(s));
    if (!pressed_) return;  // the handler may have ended the press
    if (!dragging_) {
        // Straight distance from the press, not the path travelled: 6 across and 8 down is 10 and
        // starts a drag at the default threshold. Once begun, moving back does not undo it.
        const float dx = s.x - pressScreen_.x, dy = s.y - pressScreen_.y;
        if (std::sqrt(dx * dx + dy * dy) < dragThreshold) return;
        dragging_ = true;
        // If this call cancels the press, pressHandler_ becomes null and the onDrag below is
        // skipped.
        if (pressHandler_ && !pressLife_.expired()) pressHandler_->onBeginDrag(makeEvent(s));
    }
    // A handler may destroy its own element in any of these calls.
    if (pressHandler_ && !pressLife_.expired()) pressHandler_->onDrag(makeEvent(s));
}

void InputSystem::up(Vec2 s) {
    pointer_ = s;
    endPress(s, /*completed=*/true);
}

void InputSystem::cancelPress() {
    // Ended, not completed: no click, whatever is under the pointer.
    endPress(pointer_, /*completed=*/false);
}

// Copies what it needs, clears the press, and only then calls the handler. Handlers thus see
// pointerDown() as false, and a cancelPress() from inside one does nothing.
void InputSystem::endPress(Vec2 s, bool completed) {
    if (!pressed_) return;
    const bool wasDragging = dragging_;
    PointerHandler* handler = pressLife_.expired() ? nullptr : pressHandler_;
    // Built before the fields are cleared, because makeEvent reads the target and its token.
    const PointerEvent ev = makeEvent(s);
    pressed_ = false;
    dragging_ = false;
    releasedThisFrame_ = true;
    pressTarget_ = nullptr;
    pressHandler_ = nullptr;
    // The local copy still tells, after the member is reset, whether a callback destroyed the
    // handler's element.
    auto life = pressLife_;
    pressLife_.reset();
    targetLife_.reset();
    // With the handler's element gone the press still ends and counts as released, but nobody is
    // called.
    if (!handler) return;
    if (wasDragging) handler->onEndDrag(ev);
    if (life.expired()) return;
    handler->onPointerUp(ev);
    if (!completed || life.expired() || wasDragging) return;
    Element* over = hitAt(s);
    // Compares handlers, not elements: pressing a button's label and releasing on its icon is
    // still a click. The hit test runs after onPointerUp, so anything that call moved or hid
    // counts.
    if (over && handlerOf(over) == handler) handler->onPointerClick(ev);
}

}  // namespace tw
