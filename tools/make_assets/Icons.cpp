// Interface pictures: white glyphs on transparent 128 x 128 squares (the
// game tints them), the button and popup panels, and the two crowns.
#include <cmath>
#include <functional>
#include <string>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

namespace {

constexpr int kIcon = 128;
// Default stroke width as a fraction of the icon's side, about 11 pixels at 128.
constexpr double kLine = 0.085;

// Only sets the source colour; it stays in force for later fills and strokes until another source
// is set.
void white(cairo_t* cr, double alpha = 1.0) { setColour(cr, kWhite, alpha); }

// Strokes and consumes the current path, using the source already set. Round caps reach half the
// width past each end, so glyph end points must leave that much room inside the unit square.
void strokeRound(cairo_t* cr, double width = kLine) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// (x, y) is the middle of the base and (dx, dy) a unit vector towards the tip, which lies s away.
// The base is 1.6 s wide, laid along the perpendicular (nx, ny).
void arrowHead(cairo_t* cr, double x, double y, double dx, double dy, double s) {
    const double nx = -dy, ny = dx;
    cairo_move_to(cr, x + dx * s, y + dy * s);
    cairo_line_to(cr, x + nx * s * 0.8, y + ny * s * 0.8);
    cairo_line_to(cr, x - nx * s * 0.8, y - ny * s * 0.8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void newGame(cairo_t* cr) {
    // Two cards fanned, the front one with a plus.
    cairo_save(cr);
    cairo_translate(cr, 0.44, 0.52);
    cairo_rotate(cr, -0.25);
    roundedRect(cr, -0.2, -0.28, 0.4, 0.56, 0.06);
    white(cr, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0.57, 0.5);
    cairo_rotate(cr, 0.12);
    roundedRect(cr, -0.2, -0.28, 0.4, 0.56, 0.06);
    white(cr);
    cairo_fill(cr);
    // CLEAR erases where the stroke falls, so the plus becomes a transparent hole through both
    // cards and stays visible when the icon is tinted. The restore below brings the normal
    // operator back.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, 0, -0.12);
    cairo_line_to(cr, 0, 0.12);
    cairo_move_to(cr, -0.12, 0);
    cairo_line_to(cr, 0.12, 0);
    strokeRound(cr, 0.07);
    cairo_restore(cr);
}

void undo(cairo_t* cr) {
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down. The arc covers 1.6 pi, or 288
    // degrees, and leaves a gap of 72 degrees.
    cairo_arc(cr, 0.52, 0.55, 0.26, M_PI * 1.15, M_PI * 2.75);
    white(cr);
    strokeRound(cr);
    const double a = M_PI * 1.15;
    // (sin a, -cos a) is the tangent against the sweep, so the head sits on the arc's start and
    // points anticlockwise.
    arrowHead(cr, 0.52 + 0.26 * std::cos(a), 0.55 + 0.26 * std::sin(a), std::sin(a), -std::cos(a),
              0.11);
}

void hint(cairo_t* cr) {
    // A light bulb.
    cairo_new_path(cr);
    // Runs clockwise from lower left over the top to lower right; the lines then narrow the glass
    // down to the neck.
    cairo_arc(cr, 0.5, 0.4, 0.22, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, 0.6, 0.72);
    cairo_line_to(cr, 0.4, 0.72);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.4, 0.76, 0.2, 0.05);
    cairo_rectangle(cr, 0.42, 0.84, 0.16, 0.05);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        // Five rays, 45 degrees apart, from the left over the top to the right. They start at
        // radius 0.3, clear of the glass at 0.22.
        const double a = M_PI * (1.0 + i * 0.25);
        cairo_move_to(cr, 0.5 + 0.3 * std::cos(a), 0.4 + 0.3 * std::sin(a));
        cairo_line_to(cr, 0.5 + 0.38 * std::cos(a), 0.4 + 0.38 * std::sin(a));
    }
    strokeRound(cr, 0.045);
}

void settings(cairo_t* cr) {
    // A gear with eight teeth.
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Four corners a tooth, 32 in all, 11.25 degrees apart: two on the outer radius for the
        // tip, then two on the inner one for the gap.
        const double a = i * 2 * M_PI / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 0.38 : 0.29;
        if (i == 0) cairo_move_to(cr, 0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
        else cairo_line_to(cr, 0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0.5, 0.5, 0.12, 0, -2 * M_PI);
    // The hub circle lies inside the gear outline, so even-odd counts it twice and leaves a hole.
    // The rule stays set on the context, which is harmless only while each glyph has its own
    // canvas.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    white(cr);
    cairo_fill(cr);
}

void daily(cairo_t* cr) {
    // A calendar page with a marked day.
    roundedRect(cr, 0.16, 0.2, 0.68, 0.62, 0.06);
    white(cr);
    cairo_set_line_width(cr, 0.06);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0.16, 0.2, 0.68, 0.14);
    cairo_fill(cr);
    cairo_move_to(cr, 0.32, 0.12);
    cairo_line_to(cr, 0.32, 0.26);
    cairo_move_to(cr, 0.68, 0.12);
    cairo_line_to(cr, 0.68, 0.26);
    strokeRound(cr, 0.06);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Twelve separate day cells gathered into one path and filled together after the
            // loops.
            cairo_rectangle(cr, 0.23 + c * 0.14, 0.41 + r * 0.12, 0.08, 0.07);
        }
    }
    cairo_fill(cr);
}

void autoComplete(cairo_t* cr) {
    // A lightning bolt.
    cairo_move_to(cr, 0.58, 0.08);
    cairo_line_to(cr, 0.24, 0.56);
    cairo_line_to(cr, 0.47, 0.56);
    cairo_line_to(cr, 0.4, 0.92);
    cairo_line_to(cr, 0.76, 0.42);
    cairo_line_to(cr, 0.53, 0.42);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
}

void magic(cairo_t* cr) {
    // A wand with a star and sparkles.
    cairo_move_to(cr, 0.2, 0.82);
    cairo_line_to(cr, 0.56, 0.46);
    white(cr);
    strokeRound(cr, 0.09);
    // The stroke has already used up the wand's line, so this fill covers the star alone. The two
    // small stars can share one fill because starPath begins a new sub-path each time.
    starPath(cr, 0.66, 0.34, 0.2, 0.45);
    cairo_fill(cr);
    starPath(cr, 0.28, 0.26, 0.08, 0.35, 4);
    starPath(cr, 0.84, 0.7, 0.07, 0.35, 4);
    cairo_fill(cr);
}

void statistics(cairo_t* cr) {
    white(cr);
    const double heights[] = {0.28, 0.5, 0.38, 0.64};
    for (int i = 0; i < 4; ++i) {
        // Bars are placed by their top edge, so subtracting the height stands them all on y =
        // 0.82. The tallest, 0.64, reaches up to 0.18.
        roundedRect(cr, 0.17 + i * 0.18, 0.82 - heights[i], 0.12, heights[i], 0.03);
    }
    cairo_fill(cr);
    cairo_move_to(cr, 0.12, 0.88);
    cairo_line_to(cr, 0.88, 0.88);
    strokeRound(cr, 0.05);
}

void closeIcon(cairo_t* cr) {
    cairo_move_to(cr, 0.25, 0.25);
    cairo_line_to(cr, 0.75, 0.75);
    cairo_move_to(cr, 0.75, 0.25);
    cairo_line_to(cr, 0.25, 0.75);
    white(cr);
    strokeRound(cr, 0.11);
}

// Adds a right-pointing triangle to the path without painting it. (x, y) is not the middle of its
// box: it extends 0.45 s to the left but 0.6 s to the right, so play's spans 0.23 to 0.86.
void triangle(cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - s * 0.45, y - s * 0.55);
    cairo_line_to(cr, x + s * 0.6, y);
    cairo_line_to(cr, x - s * 0.45, y + s * 0.55);
    cairo_close_path(cr);
}

void play(cairo_t* cr) {
    triangle(cr, 0.5, 0.5, 0.6);
    white(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.06);
    // The fill must keep the path for the stroke, whose round joins then soften the corners and
    // grow the shape by 0.03 on every side.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void pause(cairo_t* cr) {
    white(cr);
    roundedRect(cr, 0.27, 0.22, 0.15, 0.56, 0.04);
    roundedRect(cr, 0.58, 0.22, 0.15, 0.56, 0.04);
    cairo_fill(cr);
}

void step(cairo_t* cr) {
    white(cr);
    triangle(cr, 0.43, 0.5, 0.5);
    cairo_fill(cr);
    roundedRect(cr, 0.68, 0.22, 0.11, 0.56, 0.03);
    cairo_fill(cr);
}

void stop(cairo_t* cr) {
    white(cr);
    roundedRect(cr, 0.24, 0.24, 0.52, 0.52, 0.06);
    cairo_fill(cr);
}

void speed(cairo_t* cr) {
    white(cr);
    triangle(cr, 0.36, 0.5, 0.48);
    // The two triangles overlap between x = 0.444 and 0.648. Both wind the same way, so the
    // default rule fills them as one shape.
    triangle(cr, 0.66, 0.5, 0.48);
    cairo_fill(cr);
}

void loading(cairo_t* cr) {
    // A spinner: twelve strokes fading round the circle.
    for (int i = 0; i < 12; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 6;
        cairo_move_to(cr, 0.5 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a));
        cairo_line_to(cr, 0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a));
        // Opacity climbs clockwise from about 0.22 at the top to 1 at the last stroke. Each stroke
        // is painted separately because one cairo stroke has a single source.
        white(cr, 0.15 + 0.85 * (i + 1) / 12.0);
        strokeRound(cr, 0.07);
    }
}

void noConnection(cairo_t* cr) {
    // Wi-Fi waves, struck through.
    white(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // Quarter circles centred straight above the dot, with radii 0.16, 0.31 and 0.46.
        cairo_arc(cr, 0.5, 0.78, 0.16 + i * 0.15, M_PI * 1.25, M_PI * 1.75);
        strokeRound(cr, 0.075);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.78, 0.06, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 0.18, 0.14);
    cairo_line_to(cr, 0.82, 0.86);
    strokeRound(cr, 0.075);
}

void warning(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.12);
    cairo_line_to(cr, 0.9, 0.84);
    cairo_line_to(cr, 0.1, 0.84);
    cairo_close_path(cr);
    white(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.08);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    // From here on drawing erases, cutting the exclamation mark out of the sign. The operator is
    // not put back, so anything white must be drawn before this line.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, 0.5, 0.36);
    cairo_line_to(cr, 0.5, 0.6);
    strokeRound(cr, 0.09);
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.72, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
}

void crown(cairo_t* cr, bool jeweled) {
    cairo_move_to(cr, 0.16, 0.74);
    cairo_line_to(cr, 0.1, 0.32);
    cairo_line_to(cr, 0.32, 0.5);
    cairo_line_to(cr, 0.5, 0.22);
    cairo_line_to(cr, 0.68, 0.5);
    cairo_line_to(cr, 0.9, 0.32);
    cairo_line_to(cr, 0.84, 0.74);
    cairo_close_path(cr);
    // The gradient is fixed in icon coordinates from the middle point down to the foot of the
    // band, so body and band share one continuous shading. It must live until the band has been
    // filled.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0.22, 0, 0.86);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.88, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.55, 0.05);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    setColour(cr, kDarkGold);
    cairo_set_line_width(cr, 0.025);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    roundedRect(cr, 0.15, 0.74, 0.7, 0.12, 0.03);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    setColour(cr, kDarkGold);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    const double tips[][2] = {{0.1, 0.32}, {0.5, 0.22}, {0.9, 0.32}};
    for (const auto& t : tips) {
        cairo_new_path(cr);
        // Balls on the three points, raised 0.03 so that they sit on the tips.
        cairo_arc(cr, t[0], t[1] - 0.03, 0.045, 0, 2 * M_PI);
        setColour(cr, jeweled ? hex(0xffffff) : kGold);
        cairo_fill_preserve(cr);
        setColour(cr, kDarkGold);
        cairo_set_line_width(cr, 0.02);
        cairo_stroke(cr);
    }
    if (jeweled) {
        const uint32_t colours[] = {0xe53935, 0x1e88e5, 0x43a047};
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            // Three stones at x = 0.3, 0.5 and 0.7, halfway down the band, which runs from 0.74 to
            // 0.86.
            cairo_arc(cr, 0.3 + i * 0.2, 0.8, 0.04, 0, 2 * M_PI);
            setColour(cr, hex(colours[i]));
            cairo_fill_preserve(cr);
            setColour(cr, kWhite, 0.8);
            cairo_set_line_width(cr, 0.012);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 0.5, 0.44);
        cairo_line_to(cr, 0.57, 0.56);
        cairo_line_to(cr, 0.5, 0.68);
        cairo_line_to(cr, 0.43, 0.56);
        cairo_close_path(cr);
        setColour(cr, hex(0xe53935));
        cairo_fill(cr);
    }
}

// The crown cut into three upright strips (left point, middle, right point):
// the award sequence brings them in one by one, laid over each other they
// make the whole crown.
void crownPart(cairo_t* cr, int part) {
    // Cut on whole pixels so no seam shows where the strips meet.
    const double cuts[] = {0, 46.0 / 128, 82.0 / 128, 1};
    cairo_save(cr);
    cairo_rectangle(cr, cuts[part], 0, cuts[part + 1] - cuts[part], 1);
    // Clipping also consumes the rectangle, so it does not become part of the crown's own path.
    cairo_clip(cr);
    crown(cr, false);
    cairo_restore(cr);
}

// The empty place of a crown not yet won: its outline only.
void crownEmpty(cairo_t* cr) {
    // The same points as in crown, so that a won crown lands exactly on its empty place; change
    // both together.
    cairo_move_to(cr, 0.16, 0.74);
    cairo_line_to(cr, 0.1, 0.32);
    cairo_line_to(cr, 0.32, 0.5);
    cairo_line_to(cr, 0.5, 0.22);
    cairo_line_to(cr, 0.68, 0.5);
    cairo_line_to(cr, 0.9, 0.32);
    cairo_line_to(cr, 0.84, 0.74);
    cairo_close_path(cr);
    roundedRect(cr, 0.15, 0.74, 0.7, 0.12, 0.03);
    white(cr, 0.8);
    cairo_set_line_width(cr, 0.04);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Body and band go into one stroke, so the 0.8 opacity is not doubled where their edges meet
    // at y = 0.74.
    cairo_stroke(cr);
}

void tick(cairo_t* cr) {
    cairo_move_to(cr, 0.22, 0.52);
    cairo_line_to(cr, 0.42, 0.72);
    cairo_line_to(cr, 0.8, 0.3);
    white(cr);
    strokeRound(cr, 0.11);
}

void circle(cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.48, 0, 2 * M_PI);
    white(cr);
    cairo_fill(cr);
}

// Effects behind awards and the magic wand, all white to be tinted.
void shockwave(cairo_t* cr) {
    // The stops run from radius 0.3 to 0.5, so the ring is brightest at 0.3 + 0.75 * 0.2 = 0.45.
    // Beyond either end the gradient keeps its last colour, here transparent, so painting the
    // whole square leaves centre and corners empty.
    cairo_pattern_t* g = cairo_pattern_create_radial(0.5, 0.5, 0.3, 0.5, 0.5, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void glow(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_radial(0.5, 0.5, 0, 0.5, 0.5, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    // Falls to 0.45 by radius 0.2, then fades slowly to nothing at the icon's edge.
    cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void rays(cairo_t* cr) {
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        // w is half a ray's angle. Rays stand 22.5 degrees apart and each is about 12.4 wide, so
        // light takes 55 percent of the circle.
        const double a = i * 2 * M_PI / n, w = M_PI / n * 0.55;
        cairo_move_to(cr, 0.5, 0.5);
        cairo_line_to(cr, 0.5 + 0.5 * std::cos(a - w), 0.5 + 0.5 * std::sin(a - w));
        cairo_line_to(cr, 0.5 + 0.5 * std::cos(a + w), 0.5 + 0.5 * std::sin(a + w));
        cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(0.5, 0.5, 0.05, 0.5, 0.5, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sparkle(cairo_t* cr) {
    // The glow paints without touching the path, so the thin four-pointed star is then filled on
    // top of it.
    glow(cr);
    starPath(cr, 0.5, 0.5, 0.45, 0.16, 4);
    white(cr);
    cairo_fill(cr);
}

}  // namespace

void makeIcons(Output& out) {
    // The first entry of each pair becomes the output name. Glyphs with an extra argument are
    // wrapped in lambdas, and the crown parts are numbered from 1 in the name but from 0 in the
    // call.
    const std::pair<const char*, std::function<void(cairo_t*)>> glyphs[] = {
        {"newGame", newGame},
        {"undo", undo},
        {"hint", hint},
        {"settings", settings},
        {"daily", daily},
        {"autoComplete", autoComplete},
        {"magic", magic},
        {"statistics", statistics},
        {"close", closeIcon},
        {"play", play},
        {"pause", pause},
        {"step", step},
        {"stop", stop},
        {"speed", speed},
        {"loading", loading},
        {"no_connection", noConnection},
        {"warning", warning},
        {"crown", [](cairo_t* cr) { crown(cr, false); }},
        {"crownJeweled", [](cairo_t* cr) { crown(cr, true); }},
        {"crownPart1", [](cairo_t* cr) { crownPart(cr, 0); }},
        {"crownPart2", [](cairo_t* cr) { crownPart(cr, 1); }},
        {"crownPart3", [](cairo_t* cr) { crownPart(cr, 2); }},
        {"crownEmpty", crownEmpty},
        {"tick", tick},
        {"circle", circle},
        {"shockwave", shockwave},
        {"glow", glow},
        {"rays", rays},
        {"sparkle", sparkle},
    };
    for (const auto& [name, draw] : glyphs) {
        Canvas c(kIcon, kIcon);
        // Lets every glyph draw in a unit square, line widths included. A fresh canvas each time
        // keeps a leftover operator, fill rule or path from reaching the next icon.
        cairo_scale(c.cr, kIcon, kIcon);
        draw(c.cr);
        out.png(std::string("Textures/UI/") + name, c.surface);
    }
    {
        // Behind buttons: a rounded bar, stretched and tinted by the game.
        Canvas c(256, 96);
        // No scale is set here, so these are pixels: the bar leaves a one-pixel margin all round.
        roundedRect(c.cr, 1, 1, 254, 94, 30);
        cairo_set_source_rgb(c.cr, 1, 1, 1);
        cairo_fill(c.cr);
        out.png("Textures/UI/button", c.surface);
    }
    {
        // A panel for popups: corners of radius 32 inside a 128 square, so a
        // nine-slice with 40-pixel borders keeps the corners round.
        Canvas c(kIcon, kIcon);
        roundedRect(c.cr, 0, 0, kIcon, kIcon, 32);
        cairo_set_source_rgb(c.cr, 1, 1, 1);
        cairo_fill(c.cr);
        out.png("Textures/UI/popup", c.surface);
    }
}

}  // namespace tw::assets
