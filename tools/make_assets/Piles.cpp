// Empty-pile pictures: card-sized, semi-transparent white, drawn over the
// green table where a pile has no card.
#include <cmath>
#include <string>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

namespace {

// Works in card widths: x runs from 0 to 1 and y from 0 to h. The inset leaves room for the outer
// half of the line; the widest one used here, 0.028, needs 0.014 of the 0.02.
void pileOutline(cairo_t* cr, double h, double fillAlpha, double lineAlpha, double lineWidth) {
    const double inset = 0.02;
    cairo_new_path(cr);
    roundedRect(cr, inset, inset, 1 - 2 * inset, h - 2 * inset, 0.07);
    setColour(cr, kWhite, fillAlpha);
    // Keeps the path, which the stroke below needs.
    cairo_fill_preserve(cr);
    setColour(cr, kWhite, lineAlpha);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

// A circular arrow: the stock can be turned over again.
void redealArrow(cairo_t* cr, double cx, double cy, double r, double alpha) {
    // From -63 to 234 degrees, clockwise because y points down, which leaves a 63 degree gap at
    // the top.
    const double a0 = -M_PI * 0.35, a1 = M_PI * 1.3;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
    setColour(cr, kWhite, alpha);
    cairo_set_line_width(cr, r * 0.28);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    // Arrow head at the end of the arc, pointing along it.
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    // The tangent is the derivative of (cos, sin); n points outward along the radius, so the
    // head's base lies across the stroke.
    const double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
    const double nx = std::cos(a1), ny = std::sin(a1);
    const double s = r * 0.45;
    // The tip sits 0.54 r beyond the arc's end, and the base is 0.9 r wide against a stroke of
    // 0.28 r.
    cairo_move_to(cr, ex + tx * s * 1.2, ey + ty * s * 1.2);
    cairo_line_to(cr, ex + nx * s, ey + ny * s);
    cairo_line_to(cr, ex - nx * s, ey - ny * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Both bars are one path with a single stroke, so the translucent white is not laid twice where
// they cross.
void cross(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
    setColour(cr, kWhite, alpha);
    cairo_set_line_width(cr, r * 0.32);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

}  // namespace

void makePiles(Output& out) {
    const int w = kCardWidthHD, hpx = kCardHeightHD;
    const double h = static_cast<double>(hpx) / w;
    const auto picture = [&](const std::string& path, auto&& draw) {
        Canvas c(w, hpx);
        // Scaling both axes by the width keeps units square, so circles stay round and the height
        // becomes h.
        cairo_scale(c.cr, w, w);
        draw(c.cr);
        out.png(path, c.surface);
    };
    picture("Textures/Piles/emptyPileDeck", [&](cairo_t* cr) {
        pileOutline(cr, h, 0.12, 0.55, 0.02);
        redealArrow(cr, 0.5, h / 2, 0.2, 0.6);
    });
    picture("Textures/Piles/emptyPileDeckCross", [&](cairo_t* cr) {
        pileOutline(cr, h, 0.12, 0.55, 0.02);
        cross(cr, 0.5, h / 2, 0.17, 0.6);
    });
    picture("Textures/Piles/emptyPileDeckHint", [&](cairo_t* cr) {
        // Brighter and with a glow, so the stock stands out during a hint.
        for (int i = 4; i >= 1; --i) {
            // Widths shrink from 0.08 to 0.02 around the same edge. Close to the edge all four
            // layers overlap and build up to about 0.28 alpha, fading to 0.08 at the outside.
            cairo_new_path(cr);
            roundedRect(cr, 0.02, 0.02, 0.96, h - 0.04, 0.07);
            setColour(cr, kWhite, 0.08);
            cairo_set_line_width(cr, 0.02 * i);
            cairo_stroke(cr);
        }
        pileOutline(cr, h, 0.4, 0.95, 0.028);
        redealArrow(cr, 0.5, h / 2, 0.2, 0.95);
    });
    picture("Textures/Piles/emptyPile", [&](cairo_t* cr) { pileOutline(cr, h, 0.08, 0.4, 0.016); });
    picture("Textures/frame1", [&](cairo_t* cr) { pileOutline(cr, h, 0.05, 0.3, 0.014); });
    const char* const foundations[] = {"Carreau", "Coeur", "Pique", "Trefle"};
    for (int suit = 0; suit < 4; ++suit) {
        // The index picks both the file name and the drawn suit, so the names must stay in the
        // suit order fillSuit uses.
        picture(std::string("Textures/Piles/emptyPile") + foundations[suit], [&](cairo_t* cr) {
            pileOutline(cr, h, 0.1, 0.45, 0.018);
            fillSuit(cr, suit, 0.5, h / 2, 0.55, kWhite, false, 0.35);
        });
    }
}

}  // namespace tw::assets
