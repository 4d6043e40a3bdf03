// Card faces (number cards and the court frame) and card backs.
#include <cmath>
#include <string>
#include <vector>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

// Draws card faces and backs and passes them to Output::png in two sizes. Canvas owns a cairo
// surface and a context on it; both makers scale that context by the pixel width, so a card is one
// unit wide and h units tall and the measures below are fractions of the width. Paint goes on from
// back to front: cardBase lays the white card, then come the court picture or pips and the corner
// indices, or for a back the pattern, frame and medallion.
Canvas::Canvas(int w, int h)
    : width(w),
      height(h),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr(cairo_create(surface)) {}

// Releases what the constructor created, the context before the surface it draws on.
Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

namespace {

// Indexed by rank from 1 to 13; the empty entry at 0 keeps the numbers aligned.
const char* const kRankText[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                 "J", "Q", "K"};

// Pip positions for Two to Ten on a card one unit wide: columns and rows of
// the usual arrangements. Rows are fractions of the pip area's height.
struct Pip {
    double col;  // 0 left, 1 middle, 2 right
    double row;  // 0 top .. 1 bottom
};

// Gives the pips for ranks 2 to 10. The default branch is the ten and would also take any other
// rank, so numberCard deals with the ace before calling this.
std::vector<Pip> pipLayout(int rank) {
    switch (rank) {
        case 2: return {{1, 0}, {1, 1}};
        case 3: return {{1, 0}, {1, 0.5}, {1, 1}};
        case 4: return {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
        case 5: return {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}};
        case 6: return {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
        case 7: return {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
        case 8:
            return {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}};
        case 9:
            return {{0, 0},       {2, 0},       {0, 1.0 / 3}, {2, 1.0 / 3}, {1, 0.5},
                    {0, 2.0 / 3}, {2, 2.0 / 3}, {0, 1},       {2, 1}};
        // The two middle pips sit halfway between the outer rows: 1/6 lies between 0 and 1/3, and
        // 5/6 between 2/3 and 1.
        default:
            return {{0, 0},       {2, 0},       {1, 1.0 / 6}, {0, 1.0 / 3}, {2, 1.0 / 3},
                    {0, 2.0 / 3}, {2, 2.0 / 3}, {1, 5.0 / 6}, {0, 1},       {2, 1}};
    }
}

// Rank and suit in the top-left corner; drawn again turned by half a turn.
void cornerIndex(cairo_t* cr, int suit, int rank, double h) {
    const Rgb colour = suitColour(suit);
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            // Moving to the far corner and turning by half sends (x, y) to (1 - x, h - y), so the
            // rank at (0.105, 0.125) lands at (0.895, h - 0.125).
            cairo_translate(cr, 1.0, h);
            cairo_rotate(cr, M_PI);
        }
        setColour(cr, colour);
        // Ten is the one rank with two characters and gets 0.72 instead of 1.0.
        const bool ten = rank == 10;
        centredText(cr, kRankText[rank], 0.105, 0.125, 0.125, true, ten ? 0.72 : 1.0);
        fillSuit(cr, suit, 0.105, 0.27, 0.105, colour);
        cairo_restore(cr);
    }
}

// Meant for ranks 1 to 10; makeFaces sends higher ones to drawCourt.
void numberCard(cairo_t* cr, int suit, int rank, double h) {
    const Rgb colour = suitColour(suit);
    if (rank == 1) {
        const double size = suit == kSpade ? 0.5 : 0.42;
        fillSuit(cr, suit, 0.5, h / 2, size, colour);
        if (suit == kSpade) {
            // The traditional ace of spades gets a fine ring round its pip.
            cairo_new_path(cr);
            cairo_arc(cr, 0.5, h / 2, 0.34, 0, 2 * M_PI);
            setColour(cr, colour);
            cairo_set_line_width(cr, 0.008);
            cairo_stroke(cr);
        }
        return;
    }
    const double cols[] = {0.32, 0.5, 0.68};
    // The same margin at both ends keeps the layout symmetric under a half turn. With h = 1.5 the
    // rows run from 0.27 to 1.23, and row 1/3 falls at 0.59.
    const double top = 0.27, bottom = h - 0.27;
    const double size = 0.16;
    for (const Pip& p : pipLayout(rank)) {
        const double y = top + (bottom - top) * p.row;
        // Pips below the middle face down, as on a printed card.
        const bool flipped = p.row > 0.5 + 1e-9;
        fillSuit(cr, suit, cols[static_cast<int>(p.col)], y, size, colour, flipped);
    }
}

}  // namespace

// Adds the path without painting it, and does not clear an earlier path. The inset is half of the
// 0.008 line cardBase strokes, so the border's outer edge meets the card's edge instead of being
// cut off.
void cardOutlinePath(cairo_t* cr, double h) {
    const double inset = 0.004;
    roundedRect(cr, inset, inset, 1 - 2 * inset, h - 2 * inset, 0.065);
}

namespace {

void cardBase(cairo_t* cr, double h) {
    cairo_new_path(cr);
    cardOutlinePath(cr, h);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Keeps the path for the border stroke. Nothing is painted outside the outline, so the corners
    // stay transparent.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.6, 1.0);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
}

}  // namespace

// Writes 52 pictures, one per suit and rank, in the chosen size.
void makeFaces(Output& out, bool hd) {
    const int w = hd ? kCardWidthHD : kCardWidthHD / 2;
    // Rounds up when halving an odd height: 1051 would give 526.
    const int hpx = hd ? kCardHeightHD : (kCardHeightHD + 1) / 2;
    const std::string size = hd ? "HD" : "SD";
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            Canvas c(w, hpx);
            cairo_scale(c.cr, w, w);
            // Taken from the real pixel counts, so rounding in the small size cannot leave a gap
            // at the bottom edge.
            const double h = static_cast<double>(hpx) / w;
            cardBase(c.cr, h);
            if (rank >= 11) drawCourt(c.cr, suit, rank, h);
            else numberCard(c.cr, suit, rank, h);
            cornerIndex(c.cr, suit, rank, h);
            // Jack, Queen and King belong to the design; Ace to Ten are shared
            // by the design family.
            const std::string set = rank >= 11 ? "Set77" : "Set00";
            const std::string name = std::to_string(suit) + "_" + std::to_string(rank);
            out.png("Textures/Cards/" + size + "/" + set + "/" + name, c.surface);
        }
    }
}

namespace {

struct BackStyle {
    Rgb base, line;
    int pattern;  // 0 lattice, 1 dots, 2 stripes, 3 rings
};

// Fills the box from (x0, y0) to (x1, y1), but the shapes run past its edges, so the caller has to
// set a clip first.
void backPattern(cairo_t* cr, const BackStyle& s, double x0, double y0, double x1, double y1) {
    setColour(cr, s.line, 0.9);
    cairo_set_line_width(cr, 0.012);
    const double step = 0.075;
    switch (s.pattern) {
        case 0:
            // Draws two mirrored sets of 45 degree lines. Starting at -2 lets lines that begin far
            // left of the box still cross its lower part; the box must be less than 2 high for
            // that.
            for (double d = -2; d < 2; d += step) {
                cairo_move_to(cr, x0 + d, y0);
                cairo_line_to(cr, x0 + d + (y1 - y0), y1);
                cairo_move_to(cr, x1 - d, y0);
                cairo_line_to(cr, x1 - d - (y1 - y0), y1);
            }
            cairo_stroke(cr);
            break;
        case 1:
            // Odd rows move half a step, 0.0375, to the right. Going one step past the edge leaves
            // cut dots at the border rather than an empty strip.
            for (int j = 0; y0 + j * step < y1 + step; ++j) {
                for (int i = 0; x0 + i * step < x1 + step; ++i) {
                    const double x = x0 + i * step + (j % 2 ? step / 2 : 0);
                    // Starts a separate circle; without it cairo would join each arc to the one
                    // before.
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y0 + j * step, 0.017, 0, 2 * M_PI);
                }
            }
            cairo_fill(cr);
            break;
        case 2:
            cairo_set_line_width(cr, 0.022);
            for (double d = -2; d < 2; d += step * 0.8) {
                cairo_move_to(cr, x0 + d, y0);
                cairo_line_to(cr, x0 + d + (y1 - y0) * 0.6, y1);
            }
            cairo_stroke(cr);
            break;
        // Takes pattern 3 and any other number.
        default: {
            const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            for (double r = 0.04; r < 1.2; r += 0.06) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            }
            cairo_stroke(cr);
            break;
        }
    }
}

}  // namespace

void makeBacks(Output& out, bool hd) {
    // Eighteen backs: four patterns over a range of colours; back1 is the
    // classic blue lattice.
    const uint32_t bases[] = {0x1f4e9c, 0xb3202a, 0x1e7a3c, 0x5b2a86, 0x0f6d7a, 0x2b2b33,
                              0xc25a12, 0x7a1f4e, 0x3a5f0b};
    const int w = hd ? kCardWidthHD : kCardWidthHD / 2;
    const int hpx = hd ? kCardHeightHD : (kCardHeightHD + 1) / 2;
    for (int n = 1; n <= 18; ++n) {
        const Rgb base = hex(bases[(n - 1) % 9]);
        // n - 1 picks the colour modulo 9 and the pattern by half and parity. Backs 1 to 9
        // alternate lattice and dots, and 10 to 18 alternate rings and stripes: n = 10 has the
        // colour of back 1 with 1 * 2 + 1 = 3, rings.
        const BackStyle style{base, mix(base, kWhite, 0.35), ((n - 1) / 9) * 2 + ((n - 1) % 2)};
        Canvas c(w, hpx);
        cairo_t* cr = c.cr;
        cairo_scale(cr, w, w);
        const double h = static_cast<double>(hpx) / w;
        cardBase(cr, h);
        const double m = 0.06;
        cairo_save(cr);
        cairo_new_path(cr);
        roundedRect(cr, m, m, 1 - 2 * m, h - 2 * m, 0.035);
        // The kept path serves the base fill, and the clip then holds the pattern inside the
        // rounded box until the restore below removes it.
        cairo_clip_preserve(cr);
        setColour(cr, base);
        cairo_fill(cr);
        backPattern(cr, style, m, m, 1 - m, h - m);
        cairo_restore(cr);
        // Inner frame and a medallion in the middle.
        cairo_new_path(cr);
        roundedRect(cr, m + 0.035, m + 0.035, 1 - 2 * m - 0.07, h - 2 * m - 0.07, 0.02);
        setColour(cr, kWhite, 0.85);
        cairo_set_line_width(cr, 0.012);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0.5, h / 2, 0.17, 0, 2 * M_PI);
        setColour(cr, base);
        cairo_fill_preserve(cr);
        setColour(cr, kWhite, 0.9);
        cairo_set_line_width(cr, 0.014);
        cairo_stroke(cr);
        for (int s = 0; s < 4; ++s) {
            // Angles start at the top and go clockwise, as y grows downwards: suit 0 is above the
            // centre, 1 to the right, 2 below and 3 to the left.
            const double a = -M_PI / 2 + s * M_PI / 2;
            fillSuit(cr, s, 0.5 + 0.085 * std::cos(a), h / 2 + 0.085 * std::sin(a), 0.07, kWhite,
                     false, 0.95);
        }
        out.png(std::string("Textures/Backs/") + (hd ? "HD" : "SD") + "/back" + std::to_string(n),
                c.surface);
    }
}

}  // namespace tw::assets
