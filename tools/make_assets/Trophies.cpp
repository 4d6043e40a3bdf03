// Monthly trophies: twelve designs (four shapes, each with three emblems),
// each in bronze, silver and gold, on transparent 128 x 128 squares.
#include <cmath>
#include <string>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

namespace {

// One metal's tones: the three make up the gradient, and dark also serves for outlines and
// details.
struct Metal {
    Rgb light, mid, dark;
};

// The order is part of the file names: metal number 1 to 3 picks entry 0 to 2.
const Metal kMetals[3] = {
    {hex(0xf0b27a), hex(0xc07a3c), hex(0x7a4a1e)},  // bronze
    {hex(0xf7f9fb), hex(0xbfc6cf), hex(0x6f7883)},  // silver
    {hex(0xfff1a8), hex(0xf2b81e), hex(0x9a6a05)},  // gold
};

// Fills and outlines the path the caller has just built, and uses it up. x0 and x1 should be the
// shape's left and right edges, so that the highlight falls about a third of the way across.
void metalFill(cairo_t* cr, const Metal& m, double x0, double x1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, m.mid.r, m.mid.g, m.mid.b);
    cairo_pattern_add_color_stop_rgb(g, 0.35, m.light.r, m.light.g, m.light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, m.dark.r, m.dark.g, m.dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go once the source is set.
    cairo_pattern_destroy(g);
    setColour(cr, m.dark);
    cairo_set_line_width(cr, 0.02);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Foot and stem, shared by cup and goblet. The stem's top is at y 0.7, where the bowls end, so
// both callers draw the bowl afterwards to cover the joint.
void base(cairo_t* cr, const Metal& m) {
    cairo_new_path(cr);
    roundedRect(cr, 0.3, 0.84, 0.4, 0.1, 0.02);
    metalFill(cr, m, 0.3, 0.7);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.44, 0.84);
    cairo_line_to(cr, 0.46, 0.7);
    cairo_line_to(cr, 0.54, 0.7);
    cairo_line_to(cr, 0.56, 0.84);
    cairo_close_path(cr);
    metalFill(cr, m, 0.44, 0.56);
}

void cup(cairo_t* cr, const Metal& m) {
    // Handles first, so the bowl covers their ends.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // Rings centred at x 0.23 and 0.77, close to the bowl's edges, so only their outer parts
        // stay visible as handles.
        cairo_arc(cr, 0.5 + side * 0.27, 0.32, 0.09, 0, 2 * M_PI);
        setColour(cr, m.dark);
        cairo_set_line_width(cr, 0.05);
        cairo_stroke(cr);
    }
    base(cr, m);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.22, 0.12);
    cairo_line_to(cr, 0.78, 0.12);
    // The two curves mirror each other about x 0.5 and meet at the bottom point, on top of the
    // stem.
    cairo_curve_to(cr, 0.78, 0.48, 0.66, 0.66, 0.5, 0.7);
    cairo_curve_to(cr, 0.34, 0.66, 0.22, 0.48, 0.22, 0.12);
    cairo_close_path(cr);
    metalFill(cr, m, 0.22, 0.78);
}

void goblet(cairo_t* cr, const Metal& m) {
    base(cr, m);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.28, 0.08);
    cairo_line_to(cr, 0.72, 0.08);
    cairo_line_to(cr, 0.66, 0.46);
    cairo_curve_to(cr, 0.64, 0.6, 0.56, 0.7, 0.5, 0.72);
    cairo_curve_to(cr, 0.44, 0.7, 0.36, 0.6, 0.34, 0.46);
    cairo_close_path(cr);
    metalFill(cr, m, 0.28, 0.72);
    cairo_new_path(cr);
    // The wall slopes in from x 0.28 to just under 0.3 at the band's lower edge, so a band from
    // 0.3 to 0.7 stays inside the bowl.
    cairo_rectangle(cr, 0.3, 0.16, 0.4, 0.04);
    setColour(cr, m.dark, 0.6);
    cairo_fill(cr);
}

void medal(cairo_t* cr, const Metal& m) {
    // Ribbon in two colours, then the disc.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.3, 0.02);
    cairo_line_to(cr, 0.45, 0.02);
    cairo_line_to(cr, 0.58, 0.45);
    cairo_line_to(cr, 0.46, 0.5);
    cairo_close_path(cr);
    setColour(cr, hex(0x1f4e9c));
    cairo_fill(cr);
    // cairo_fill has cleared the first strip's path, so this starts a new one. Drawn second, it
    // lies on top where the strips cross.
    cairo_move_to(cr, 0.7, 0.02);
    cairo_line_to(cr, 0.55, 0.02);
    cairo_line_to(cr, 0.42, 0.45);
    cairo_line_to(cr, 0.54, 0.5);
    cairo_close_path(cr);
    setColour(cr, hex(0xc62828));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The disc reaches up to y 0.32 and hides the strips' lower ends, which stop at 0.45 to 0.5.
    cairo_arc(cr, 0.5, 0.62, 0.3, 0, 2 * M_PI);
    metalFill(cr, m, 0.2, 0.8);
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.62, 0.23, 0, 2 * M_PI);
    setColour(cr, m.dark, 0.7);
    cairo_set_line_width(cr, 0.015);
    cairo_stroke(cr);
}

// Runs clockwise from the top point, with the left half mirroring the right. It stands alone,
// without base().
void shield(cairo_t* cr, const Metal& m) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5, 0.06);
    cairo_curve_to(cr, 0.62, 0.12, 0.74, 0.14, 0.86, 0.14);
    cairo_curve_to(cr, 0.86, 0.52, 0.74, 0.8, 0.5, 0.94);
    cairo_curve_to(cr, 0.26, 0.8, 0.14, 0.52, 0.14, 0.14);
    cairo_curve_to(cr, 0.26, 0.14, 0.38, 0.12, 0.5, 0.06);
    cairo_close_path(cr);
    metalFill(cr, m, 0.14, 0.86);
}

// Numbered after the suit indices 0 to 3, so one int can hold a suit or either of these.
enum Emblem { kStar = 4, kNone = 5 };

// Any kind other than the two above is passed on as a suit, so it must be a valid suit index.
void emblem(cairo_t* cr, int kind, double cx, double cy, double size, const Metal& m) {
    if (kind == kNone) return;
    Rgb colour = m.dark;
    if (kind == kStar) {
        cairo_new_path(cr);
        starPath(cr, cx, cy, size * 0.55);
        setColour(cr, m.light);
        cairo_fill_preserve(cr);
        setColour(cr, colour);
        cairo_set_line_width(cr, 0.018);
        cairo_stroke(cr);
        return;
    }
    fillSuit(cr, kind, cx, cy, size, isRedSuit(kind) ? hex(0xc62828) : hex(0x20232a));
}

}  // namespace

void makeTrophies(Output& out) {
    // Design n: shape (n - 1) / 3 and one of three emblems.
    const int emblems[12] = {kStar, kHeart, kSpade,   kDiamond, kClub,  kStar,
                             kStar, kHeart, kClub,    kSpade,   kDiamond, kNone};
    for (int n = 1; n <= 12; ++n) {
        for (int metal = 1; metal <= 3; ++metal) {
            const Metal& m = kMetals[metal - 1];
            Canvas c(128, 128);
            cairo_t* cr = c.cr;
            cairo_scale(cr, 128, 128);
            // Centre and size of the emblem. The cup uses these values; the other shapes move it
            // to fit their own body, as the medal does with its disc centre at y 0.62.
            double ex = 0.5, ey = 0.36, es = 0.26;
            // Whole-number division groups the designs in threes: 1 to 3 are cups, 4 to 6 goblets,
            // 7 to 9 medals and 10 to 12 shields.
            switch ((n - 1) / 3) {
                case 0: cup(cr, m); break;
                case 1: goblet(cr, m); ey = 0.34; es = 0.22; break;
                case 2: medal(cr, m); ey = 0.62; es = 0.28; break;
                default: shield(cr, m); ey = 0.46; es = 0.34; break;
            }
            emblem(cr, emblems[n - 1], ex, ey, es, m);
            if (emblems[n - 1] == kNone) {
                // The plain shield carries a laurel of small leaves instead.
                for (int side = -1; side <= 1; side += 2) {
                    for (int i = 0; i < 5; ++i) {
                        // Starts from straight down, since y points down, and steps away to each
                        // side from 0.5 to 2.18 radians. That leaves a small gap at the bottom and
                        // a wider one at the top.
                        const double a = M_PI / 2 + side * (0.5 + i * 0.42);
                        cairo_save(cr);
                        cairo_translate(cr, 0.5 + 0.2 * std::cos(a), 0.46 + 0.22 * std::sin(a));
                        cairo_rotate(cr, a);
                        // Turns the unit circle into a leaf 0.11 long and 0.05 wide, its long axis
                        // pointing away from the centre.
                        cairo_scale(cr, 0.055, 0.025);
                        cairo_new_path(cr);
                        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                        // The path keeps its shape after the restore because cairo transforms
                        // points as they are added. The colour is set afterwards, since a restore
                        // would bring back the old source.
                        cairo_restore(cr);
                        setColour(cr, m.dark);
                        cairo_fill(cr);
                    }
                }
                cairo_new_path(cr);
                starPath(cr, 0.5, 0.44, 0.1);
                setColour(cr, m.dark);
                cairo_fill(cr);
            }
            out.png("Textures/Trophy/t_" + std::to_string(n) + "_" + std::to_string(metal),
                    c.surface);
        }
    }
}

}  // namespace tw::assets
