/*
 * Builds cairo paths, colours, text and repeatable noise for the picture generators. The path
 * builders only append to the current path, so the caller sets the source and then fills or
 * strokes. fillSuit and centredText paint by themselves and restore the context afterwards, but
 * the current path is not part of what cairo restores. ValueNoise fills its grid from an Rng once
 * and is only read after that, so its values depend on seed, period and coordinates alone.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace tw::assets {

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs overlap: a 0.7 x 0.12 bar
    // asking for 0.1 gets 0.06.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    // Cairo joins each arc to the previous one with a straight line, which draws three sides;
    // closing the path draws the top.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

// Each shape is drawn in a unit box (-0.5..0.5 both ways), clockwise on
// screen, so that overlapping parts join under the non-zero winding rule.
void unitDiamond(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.12, -0.3, 0.26, -0.14, 0.38, 0);
    cairo_curve_to(cr, 0.26, 0.14, 0.12, 0.3, 0, 0.5);
    cairo_curve_to(cr, -0.12, 0.3, -0.26, 0.14, -0.38, 0);
    cairo_curve_to(cr, -0.26, -0.14, -0.12, -0.3, 0, -0.5);
    cairo_close_path(cr);
}

void unitHeart(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.27);
    cairo_curve_to(cr, 0.06, -0.5, 0.47, -0.56, 0.48, -0.17);
    cairo_curve_to(cr, 0.48, 0.1, 0.12, 0.28, 0, 0.5);
    cairo_curve_to(cr, -0.12, 0.28, -0.48, 0.1, -0.48, -0.17);
    cairo_curve_to(cr, -0.47, -0.56, -0.06, -0.5, 0, -0.27);
    cairo_close_path(cr);
}

void unitSpade(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.12, -0.28, 0.47, -0.12, 0.47, 0.12);
    cairo_curve_to(cr, 0.47, 0.4, 0.14, 0.42, 0.04, 0.22);
    cairo_curve_to(cr, 0.06, 0.36, 0.12, 0.45, 0.18, 0.5);
    cairo_line_to(cr, -0.18, 0.5);
    cairo_curve_to(cr, -0.12, 0.45, -0.06, 0.36, -0.04, 0.22);
    cairo_curve_to(cr, -0.14, 0.42, -0.47, 0.4, -0.47, 0.12);
    cairo_curve_to(cr, -0.47, -0.12, -0.12, -0.28, 0, -0.5);
    cairo_close_path(cr);
}

void unitClub(cairo_t* cr) {
    // The top leaf overlaps both lower ones (centres 0.433 apart, diameter 0.45), so an even-odd
    // fill would punch holes there. The lower two are 0.51 apart and do not touch.
    const double r = 0.225;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.27, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -0.255, 0.08, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.255, 0.08, r, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The stem, flaring at its foot.
    cairo_move_to(cr, -0.05, -0.05);
    cairo_line_to(cr, 0.05, -0.05);
    cairo_curve_to(cr, 0.06, 0.25, 0.1, 0.42, 0.19, 0.5);
    cairo_line_to(cr, -0.19, 0.5);
    cairo_curve_to(cr, -0.1, 0.42, -0.06, 0.25, -0.05, -0.05);
    cairo_close_path(cr);
    // Fill the gap in the middle of the three leaves.
    cairo_move_to(cr, 0, -0.12);
    cairo_line_to(cr, 0.14, 0.04);
    cairo_line_to(cr, 0, 0.16);
    cairo_line_to(cr, -0.14, 0.04);
    cairo_close_path(cr);
}

}  // namespace

void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
    // Points are transformed as they are added, so the path survives the restore while the scale
    // does not: a later stroke keeps the caller's line width.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    switch (suit) {
        case kDiamond: unitDiamond(cr); break;
        case kHeart: unitHeart(cr); break;
        case kSpade: unitSpade(cr); break;
        default: unitClub(cr); break;
    }
    cairo_restore(cr);
}

void fillSuit(cairo_t* cr, int suit, double cx, double cy, double size, Rgb colour, bool flipped,
              double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (flipped) cairo_rotate(cr, M_PI);
    // Drops any path the caller had begun, which would otherwise be filled along with the symbol.
    cairo_new_path(cr);
    suitPath(cr, suit, 0, 0, size);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColour(cr, colour, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 bool bold, double squeeze) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // A capital is about 0.73 of the em in this face.
    cairo_set_font_size(cr, size / 0.73);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1.0);
    // Centres the inked box, not the advance width. With x_bearing 2 and width 10 the pen starts
    // at -7, so the ink runs from -5 to 5.
    cairo_move_to(cr, -(ext.x_bearing + ext.width / 2), -(ext.y_bearing + ext.height / 2));
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double r, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double rr = (i % 2 == 0) ? r : r * inner;
        const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits and divides by 2^53, so the largest result is still just below 1.
double Rng::uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }

// The period is held to 1..64 because the grid has 64 cells a row.
ValueNoise::ValueNoise(uint64_t seed, int period) : period_(std::max(1, std::min(period, 64))) {
    Rng rng(seed);
    for (double& c : cells_) c = rng.uniform();
}

double ValueNoise::at(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    // The remainder of a negative number is negative in C++, hence the second wrap. With period 8,
    // x = -0.5 floors to -1 and becomes cell 7, whose right neighbour is cell 0, so the noise
    // tiles without a seam.
    const int x0 = ((static_cast<int>(fx) % period_) + period_) % period_;
    const int y0 = ((static_cast<int>(fy) % period_) + period_) % period_;
    const int x1 = (x0 + 1) % period_, y1 = (y0 + 1) % period_;
    double tx = x - fx, ty = y - fy;
    // Smoothstep flattens the slope at lattice points, hiding the grid: 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const auto c = [&](int i, int j) { return cells_[j * 64 + i]; };
    const double a = c(x0, y0) + (c(x1, y0) - c(x0, y0)) * tx;
    const double b = c(x0, y1) + (c(x1, y1) - c(x0, y1)) * tx;
    return a + (b - a) * ty;
}

}  // namespace tw::assets
