// Interface layout: canvas units, rects and the mapping to screen pixels.
// The canvas's shorter side is kReferenceShortSide units whatever the screen,
// so popups keep their proportions on every device.
#pragma once

#include "platform/scene/Element.h"

namespace tw {

constexpr float kReferenceShortSide = 1080.f;

// Canvas coordinates: origin at the lower-left corner, y up.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct CanvasMetrics {
    Vec2 size;          // canvas units
    float scale = 1;    // pixels per canvas unit
};

CanvasMetrics canvasMetricsFor(int screenWidth, int screenHeight);

// The rect of `r` laid out in `parent` (no scale applied).
Rect layoutRect(const CanvasRect& r, const Rect& parent);

// Where a canvas element lands on the canvas: its rect laid out down the
// chain of canvas ancestors from `canvasRoot` (whose rect is the whole
// canvas), each ancestor's and its own local scale applied about the pivot.
// An element that is not under `canvasRoot` gets an empty rect.
Rect canvasRectOf(const Element& e, const Element& canvasRoot, Vec2 canvasSize);

// Canvas point <-> screen pixel (screen origin top-left, y down).
Vec2 canvasToScreen(Vec2 canvasPoint, const CanvasMetrics& m, int screenHeight);
Vec2 screenToCanvas(Vec2 screenPoint, const CanvasMetrics& m, int screenHeight);

}  // namespace tw
