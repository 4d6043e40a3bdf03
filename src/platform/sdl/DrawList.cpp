/*
 * Flattens the live element trees into a list that is painted front to back of the vector, so
 * later items cover earlier ones. World and canvas each gather their active elements, drop those
 * with no group alpha, compute a screen box and emit the sprite before the text, which puts a
 * label on top of its own picture. The world is ordered by depth, the canvas by its top-level
 * elements. The items point back into the trees without owning anything, so the list must be
 * rebuilt once elements are removed.
 */
#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tw {

namespace {

// cos(90 degrees) is not exactly 0 in floating point; an edge-on card shows neither side.
constexpr double kEdgeOn = 1e-6;

double cosDegrees(float degrees) {
    return std::cos(static_cast<double>(degrees) * std::numbers::pi / 180.0);
}

Color withAlpha(Color c, float groupAlpha) {
    c.a *= groupAlpha;
    return c;
}

// Appends parents before children, which becomes the paint order among equals. An inactive element
// ends the walk there, hiding its whole subtree whatever the children say.
void collect(const Element& e, std::vector<const Element*>& out) {
    if (!e.activeSelf()) return;
    out.push_back(&e);
    for (const auto& c : e.children()) collect(*c, out);
}

// Copies the box for position and angle and replaces the rest with text data.
void addText(std::vector<DrawItem>& out, const Element& e, bool world, const DrawItem& box,
             float pixelSize, float scaleX, float scaleY, int wrapWidth, float groupAlpha) {
    const Text& t = *e.text();
    // An edge-on element arrives with scaleX 0 and stops here, as does a font size under one
    // pixel.
    if (t.text.empty() || pixelSize < 1 || scaleX <= 0 || scaleY <= 0) return;
    DrawItem d = box;
    d.kind = DrawItem::Kind::Text;
    d.element = &e;
    d.world = world;
    d.texture.clear();
    d.text = t.text;
    d.pixelSize = pixelSize;
    d.scaleX = scaleX;
    d.scaleY = scaleY;
    d.align = t.align;
    d.bold = t.bold;
    d.wrapWidth = wrapWidth;
    d.color = withAlpha(t.color, groupAlpha);
    if (d.color.a > 0) out.push_back(std::move(d));
}

void addWorld(Engine& engine, std::vector<DrawItem>& out) {
    std::vector<const Element*> found;
    for (const auto& c : engine.world().children()) collect(*c, found);
    struct Deep {
        float z;
        const Element* e;
    };
    std::vector<Deep> all;
    all.reserve(found.size());
    for (const Element* e : found) {
        // The depth is stored beside the pointer so that the sort does not work out world
        // positions again for each comparison.
        if (e->sprite() || e->text()) all.push_back({e->worldPosition().z, e});
    }
    // Far to near; the stable sort keeps tree order among equal depths.
    std::stable_sort(all.begin(), all.end(),
                     [](const Deep& a, const Deep& b) { return a.z > b.z; });
    const Camera& cam = engine.camera;
    const float ppu = cam.pixelsPerUnit();
    for (const auto& [z, e] : all) {
        const float groupAlpha = e->alphaInHierarchy();
        if (groupAlpha <= 0) continue;
        const Vec3 scale = e->worldScale();
        const Vec3 rot = e->worldRotation();
        const float turn = turnWidthFactor(rot.y);
        const Vec2 centre = cam.worldToScreen(e->worldPosition());
        DrawItem box;
        box.element = e;
        box.world = true;
        box.angle = -rot.z;  // counter-clockwise on the table is clockwise on a y-down screen
        box.x = centre.x;
        box.y = centre.y;
        if (const auto& s = e->sprite()) {
            // The absolute value drops mirroring, since a quad needs a positive size. Size 2,
            // scale -0.5, 100 pixels per unit and a 60 degree turn give 2 * 0.5 * 100 * 0.5 = 50
            // pixels.
            box.w = s->size.x * std::abs(scale.x) * ppu * turn;
            box.h = s->size.y * std::abs(scale.y) * ppu;
            box.x = centre.x - box.w / 2;
            box.y = centre.y - box.h / 2;
            if (sideShows(s->side, rot.y) && box.w > 0 && box.h > 0) {
                DrawItem d = box;
                d.kind = DrawItem::Kind::Sprite;
                d.texture = s->texture;
                d.color = withAlpha(s->tint, groupAlpha);
                if (d.color.a > 0) out.push_back(std::move(d));
            }
        }
        if (e->text()) {
            // The vertical scale goes into the font size and only the remaining stretch into
            // scaleX: scale (3, 2) doubles the font and widens it by 1.5. The test on sy avoids
            // dividing by zero.
            const float sy = std::abs(scale.y);
            const float sx = sy > 0 ? std::abs(scale.x) / sy * turn : 0;
            addText(out, *e, true, box, e->text()->size * ppu * sy, sx, 1, 0, groupAlpha);
        }
    }
}

// Multiplies the scales from the element up to, but not including, the canvas root: 0.5 inside a
// parent at 0.8 gives 0.4.
Vec2 chainScale(const Element& e, const Element& canvasRoot) {
    Vec2 s{1, 1};
    for (const Element* p = &e; p && p != &canvasRoot; p = p->parent()) {
        s.x *= std::abs(p->localScale().x);
        s.y *= std::abs(p->localScale().y);
    }
    return s;
}

void addCanvas(Engine& engine, std::vector<DrawItem>& out) {
    const Element& canvas = engine.canvas();
    if (!canvas.activeSelf()) return;
    std::vector<const Element*> tops;
    for (const auto& c : canvas.children()) tops.push_back(c.get());
    // Only direct children of the canvas are sorted; a sortingOrder set deeper has no effect here.
    // Stability keeps tree order for equal values.
    std::stable_sort(tops.begin(), tops.end(), [](const Element* a, const Element* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    std::vector<const Element*> all;
    for (const Element* t : tops) collect(*t, all);

    const CanvasMetrics m = engine.canvasMetrics();
    const int screenH = engine.screenHeight();
    for (const Element* e : all) {
        if (!e->sprite() && !e->text()) continue;
        const float groupAlpha = e->alphaInHierarchy();
        if (groupAlpha <= 0) continue;
        const Rect r = canvasRectOf(*e, canvas, m.size);
        // Canvas y grows upwards, so the top edge is y + h.
        const Vec2 topLeft = canvasToScreen({r.x, r.y + r.h}, m, screenH);
        const Vec3 rot = e->worldRotation();
        const float turn = turnWidthFactor(rot.y);
        DrawItem box;
        box.element = e;
        box.angle = -rot.z;
        box.w = r.w * m.scale * turn;
        box.h = r.h * m.scale;
        // Moves the quad by half the width lost to turning, so it narrows about its middle: 200
        // pixels at factor 0.5 become 100, shifted by 50.
        box.x = topLeft.x + (r.w * m.scale - box.w) / 2;
        box.y = topLeft.y;
        if (const auto& s = e->sprite(); s && sideShows(s->side, rot.y) && box.w > 0 && box.h > 0) {
            DrawItem d = box;
            d.kind = DrawItem::Kind::Sprite;
            d.texture = s->texture;
            d.color = withAlpha(s->tint, groupAlpha);
            if (d.color.a > 0) out.push_back(std::move(d));
        }
        if (e->text()) {
            // Dividing by the chain scale undoes it for wrapping: a 200 pixel box at scale 0.5
            // wraps at 400, and the drawn text then shrinks back to 200. The minimum of 1 matters
            // because 0 means no wrapping.
            const Vec2 cs = chainScale(*e, canvas);
            // Lines break at the rect's width, as laid out before any scale tween.
            const int wrap =
                cs.x > 0 && r.w > 0 ? std::max(1, static_cast<int>(r.w * m.scale / cs.x)) : 0;
            // Unlike world text, the scale stays out of the font size, so a scale tween can
            // stretch one rendered texture. The turn is left out of the wrap width, so lines do
            // not reflow while a card flips.
            addText(out, *e, false, box, e->text()->size * m.scale, cs.x * turn, cs.y, wrap,
                    groupAlpha);
        }
    }
}

}  // namespace

// Front shows at 0 degrees, Turned at 180, and neither at 90, where the cosine lies within the
// tolerance.
bool sideShows(SpriteSide side, float yDegrees) {
    switch (side) {
        case SpriteSide::Both:
            return true;
        case SpriteSide::Front:
            return cosDegrees(yDegrees) > kEdgeOn;
        case SpriteSide::Turned:
            return cosDegrees(yDegrees) < -kEdgeOn;
    }
    return true;
}

// Both 60 and 120 degrees give 0.5. Near edge-on the result is exactly 0, which the width and
// scale tests in the callers rely on to skip the item.
float turnWidthFactor(float yDegrees) {
    const double c = std::abs(cosDegrees(yDegrees));
    return c < kEdgeOn ? 0.f : static_cast<float>(c);
}

std::vector<DrawItem> buildDrawList(Engine& engine) {
    std::vector<DrawItem> out;
    addWorld(engine, out);
    addCanvas(engine, out);
    return out;
}

}  // namespace tw
