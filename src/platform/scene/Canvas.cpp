// Canvas layout: rects inside rects, scaled about their pivots, and the
// mapping between canvas units (y up) and screen pixels (y down).
#include "platform/scene/Canvas.h"

#include <algorithm>
#include <vector>

namespace tw {

CanvasMetrics canvasMetricsFor(int screenWidth, int screenHeight) {
    // A zero-sized window (minimised) must not divide by zero.
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    CanvasMetrics m;
    m.scale = std::min(w, h) / kReferenceShortSide;
    m.size = {w / m.scale, h / m.scale};
    return m;
}

Rect layoutRect(const CanvasRect& r, const Rect& parent) {
    const float ax0 = parent.x + parent.w * r.anchorMin.x;
    const float ay0 = parent.y + parent.h * r.anchorMin.y;
    const float ax1 = parent.x + parent.w * r.anchorMax.x;
    const float ay1 = parent.y + parent.h * r.anchorMax.y;
    const Vec2 lo = r.offsetMin();
    const Vec2 hi = r.offsetMax();
    const float x0 = ax0 + lo.x, y0 = ay0 + lo.y;
    const float x1 = ax1 + hi.x, y1 = ay1 + hi.y;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect canvasRectOf(const Element& e, const Element& canvasRoot, Vec2 canvasSize) {
    std::vector<const Element*> chain;
    const Element* cur = &e;
    for (; cur && cur != &canvasRoot; cur = cur->parent()) chain.push_back(cur);
    if (!cur) return {};

    // Each level maps its local layout space into the canvas as q -> a*q + b
    // per axis; an element's scale about its pivot composes onto its parent's.
    float ax = 1, bx = 0, ay = 1, by = 0;
    Rect local{0, 0, canvasSize.x, canvasSize.y};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Element& el = **it;
        // A plain element in between (no rect) fills its parent.
        const Rect laid = el.rect() ? layoutRect(*el.rect(), local) : local;
        const Vec2 pivot = el.rect() ? el.rect()->pivot : Vec2{0.5f, 0.5f};
        const float px = laid.x + laid.w * pivot.x;
        const float py = laid.y + laid.h * pivot.y;
        const float sx = el.localScale().x, sy = el.localScale().y;
        bx += ax * (1 - sx) * px;
        by += ay * (1 - sy) * py;
        ax *= sx;
        ay *= sy;
        local = laid;
    }
    float x0 = ax * local.x + bx, x1 = ax * (local.x + local.w) + bx;
    float y0 = ay * local.y + by, y1 = ay * (local.y + local.h) + by;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 canvasToScreen(Vec2 p, const CanvasMetrics& m, int screenHeight) {
    return {p.x * m.scale, static_cast<float>(screenHeight) - p.y * m.scale};
}

Vec2 screenToCanvas(Vec2 s, const CanvasMetrics& m, int screenHeight) {
    return {s.x / m.scale, (static_cast<float>(screenHeight) - s.y) / m.scale};
}

}  // namespace tw
