// Jack, Queen and King: a framed, double-headed portrait in the card's
// middle, each rank with its own head-dress, hair and attribute and each suit
// with its own robe colours.
#include <cmath>
#include <utility>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

namespace {

// Draws the court picture as one half figure painted twice, the second time turned by half a turn.
// drawCourt moves the origin to the middle of the card, so the upper half has negative y and the
// shapes below use fixed coordinates in card widths. halfFigure clips to that half, picks the
// colours and paints robe, arm, attribute and head in that order, each covering part of the one
// before. The helpers share cairo's current path: outline and fillOutlined use it up, so each
// shape starts from an empty one.
struct Palette {
    Rgb robe, second, trim;
};

// The default branch serves the remaining suit and any other number.
Palette paletteFor(int suit, int rank) {
    const Rgb red = hex(0xc62828), blue = hex(0x1f4e9c), green = hex(0x2e6b30),
              navy = hex(0x1b2a55), plum = hex(0x6a1b4d);
    Palette p;
    switch (suit) {
        case kDiamond: p = {red, blue, kGold}; break;
        case kHeart: p = {plum, red, kGold}; break;
        case kSpade: p = {navy, hex(0x8e2424), kGold}; break;
        default: p = {green, hex(0x1b2a55), kGold}; break;
    }
    // The Queen wears the colours the other way round, so that three cards of
    // one suit never look alike.
    if (rank == 12) std::swap(p.robe, p.second);
    // For a diamond Queen the swap gives a blue robe with red as the second colour, where Jack and
    // King have red with blue.
    return p;
}

const Rgb kSkin = hex(0xf3cfa6);
const Rgb kCream = hex(0xfbf3dc);

// Strokes the current path and clears it. Ink colour and line width stay set afterwards, so later
// code has to set its own.
void outline(cairo_t* cr, double width = 0.005) {
    setColour(cr, kInk);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Fills first and strokes second, so the inner half of the line lies over the fill. The path is
// gone afterwards.
void fillOutlined(cairo_t* cr, Rgb c) {
    setColour(cr, c);
    cairo_fill_preserve(cr);
    outline(cr);
}

// Adds an ellipse to the path without painting it or clearing what is there. The scaling is undone
// before the caller strokes, so the outline has an even width instead of being stretched along the
// longer axis. Neither radius may be zero, since cairo rejects such a scale.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Paints the body from the shoulders at y = -0.3 down to y = 0.01. That end lies just past the
// card's centre line, so the clip in halfFigure cuts off the bottom outline and the two halves
// meet without an extra line.
void robe(cairo_t* cr, const Palette& p, int rank) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.29, 0.01);
    cairo_line_to(cr, -0.29, -0.13);
    cairo_curve_to(cr, -0.29, -0.24, -0.2, -0.29, -0.07, -0.3);
    cairo_line_to(cr, 0.07, -0.3);
    cairo_curve_to(cr, 0.2, -0.29, 0.29, -0.24, 0.29, -0.13);
    cairo_line_to(cr, 0.29, 0.01);
    cairo_close_path(cr);
    fillOutlined(cr, p.robe);

    // A front panel in the second colour with gold buttons.
    cairo_new_path(cr);
    cairo_move_to(cr, -0.06, 0.01);
    cairo_line_to(cr, -0.045, -0.28);
    cairo_line_to(cr, 0.045, -0.28);
    cairo_line_to(cr, 0.06, 0.01);
    cairo_close_path(cr);
    fillOutlined(cr, p.second);
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        // The buttons sit at y = -0.23, -0.17, -0.11 and -0.05.
        cairo_arc(cr, 0, -0.23 + i * 0.06, 0.012, 0, 2 * M_PI);
        fillOutlined(cr, p.trim);
    }

    // Collar: ermine for the King, a gold necklace for the Queen, a plain
    // band for the Jack.
    cairo_new_path(cr);
    cairo_move_to(cr, -0.2, -0.265);
    cairo_curve_to(cr, -0.12, -0.2, 0.12, -0.2, 0.2, -0.265);
    cairo_curve_to(cr, 0.12, -0.3, -0.12, -0.3, -0.2, -0.265);
    cairo_close_path(cr);
    // The collar's path is already built at this point, and each branch has to paint it before
    // starting a new one.
    if (rank == 13) {
        fillOutlined(cr, kWhite);
        // Seven dots from x = -0.15 to 0.15; the small term lowers the outer ones by up to 0.006.
        for (int i = -3; i <= 3; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, i * 0.05, -0.255 + std::abs(i) * 0.002, 0.006, 0, 2 * M_PI);
            setColour(cr, kInk);
            cairo_fill(cr);
        }
    } else if (rank == 12) {
        fillOutlined(cr, p.trim);
        for (int i = -2; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, i * 0.045, -0.235 + std::abs(i) * 0.006, 0.011, 0, 2 * M_PI);
            fillOutlined(cr, kWhite);
        }
    } else {
        fillOutlined(cr, p.trim);
    }

    // Sleeve seams.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 0.2, -0.26);
        cairo_curve_to(cr, side * 0.17, -0.17, side * 0.17, -0.08, side * 0.19, 0.01);
        outline(cr, 0.004);
    }
}

// Paints from back to front: hair behind, neck, face, features, beard, hair on top, head-dress.
// Moving a step changes what hides what; the face, for example, must come after the long hair and
// before the beard.
void head(cairo_t* cr, const Palette& p, int rank) {
    const Rgb hair = rank == 13 ? hex(0xd9d4c7) : rank == 12 ? hex(0xd8a23a) : hex(0x6b3d1a);
    // Hair behind the face: long for the Queen, a bob for the Jack.
    if (rank == 12) {
        cairo_new_path(cr);
        cairo_move_to(cr, -0.09, -0.43);
        cairo_curve_to(cr, -0.13, -0.36, -0.12, -0.3, -0.1, -0.26);
        cairo_line_to(cr, 0.1, -0.26);
        cairo_curve_to(cr, 0.12, -0.3, 0.13, -0.36, 0.09, -0.43);
        cairo_close_path(cr);
        fillOutlined(cr, hair);
    } else if (rank == 11) {
        cairo_new_path(cr);
        // Wider than the face (0.095 against 0.072), so the hair shows at both sides once the face
        // covers its middle.
        ellipse(cr, 0, -0.41, 0.095, 0.085);
        fillOutlined(cr, hair);
    }
    // Neck and face.
    cairo_new_path(cr);
    cairo_rectangle(cr, -0.028, -0.33, 0.056, 0.045);
    fillOutlined(cr, kSkin);
    // The face covers the top of the neck, so no line shows between them at the chin.
    cairo_new_path(cr);
    ellipse(cr, 0, -0.4, 0.072, 0.088);
    fillOutlined(cr, kSkin);
    // Eyes, brows, nose, mouth.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, side * 0.027, -0.41, 0.0085, 0, 2 * M_PI);
        setColour(cr, kInk);
        cairo_fill(cr);
        // No new path is needed, because the fill of the eye has just cleared the old one. The
        // nose below relies on the stroke of the brow in the same way.
        cairo_move_to(cr, side * 0.045, -0.43);
        cairo_line_to(cr, side * 0.013, -0.433);
        outline(cr, 0.005);
    }
    cairo_move_to(cr, 0.003, -0.403);
    cairo_curve_to(cr, -0.012, -0.39, -0.006, -0.379, 0.008, -0.382);
    outline(cr, 0.004);
    // The King has no branch here; his mouth is the short line drawn over the beard.
    if (rank == 12) {
        cairo_new_path(cr);
        ellipse(cr, 0, -0.359, 0.016, 0.007);
        setColour(cr, hex(0xc0392b));
        cairo_fill(cr);
    } else if (rank == 11) {
        cairo_move_to(cr, -0.016, -0.36);
        cairo_curve_to(cr, -0.005, -0.352, 0.005, -0.352, 0.016, -0.36);
        outline(cr, 0.004);
    }
    if (rank == 13) {
        // Beard and moustache.
        cairo_new_path(cr);
        cairo_move_to(cr, -0.072, -0.4);
        cairo_curve_to(cr, -0.075, -0.33, -0.04, -0.28, 0, -0.265);
        cairo_curve_to(cr, 0.04, -0.28, 0.075, -0.33, 0.072, -0.4);
        cairo_curve_to(cr, 0.05, -0.37, 0.02, -0.37, 0, -0.372);
        cairo_curve_to(cr, -0.02, -0.37, -0.05, -0.37, -0.072, -0.4);
        cairo_close_path(cr);
        fillOutlined(cr, hair);
        cairo_move_to(cr, -0.012, -0.345);
        cairo_line_to(cr, 0.012, -0.345);
        outline(cr, 0.004);
    }
    // Hair on top (King and Queen, under the crown).
    if (rank != 11) {
        cairo_new_path(cr);
        cairo_move_to(cr, -0.075, -0.41);
        cairo_curve_to(cr, -0.08, -0.48, 0.08, -0.48, 0.075, -0.41);
        cairo_curve_to(cr, 0.05, -0.45, -0.05, -0.45, -0.075, -0.41);
        cairo_close_path(cr);
        fillOutlined(cr, hair);
    }

    // Head-dress.
    if (rank == 13) {
        // Three points, the middle one highest at -0.575. The band painted next hides the crown's
        // lower edge.
        cairo_new_path(cr);
        cairo_move_to(cr, -0.085, -0.455);
        cairo_line_to(cr, -0.095, -0.56);
        cairo_line_to(cr, -0.05, -0.51);
        cairo_line_to(cr, 0, -0.575);
        cairo_line_to(cr, 0.05, -0.51);
        cairo_line_to(cr, 0.095, -0.56);
        cairo_line_to(cr, 0.085, -0.455);
        cairo_close_path(cr);
        fillOutlined(cr, kGold);
        cairo_new_path(cr);
        cairo_rectangle(cr, -0.088, -0.475, 0.176, 0.022);
        fillOutlined(cr, kDarkGold);
        const Rgb jewels[] = {p.robe, hex(0x2e86de), p.robe};
        // i runs from -1 to 1 for the position, and i + 1 picks the jewel: the outer two take the
        // robe colour, the middle one is blue.
        for (int i = -1; i <= 1; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, i * 0.05, -0.464, 0.009, 0, 2 * M_PI);
            fillOutlined(cr, jewels[i + 1]);
        }
    } else if (rank == 12) {
        cairo_new_path(cr);
        cairo_move_to(cr, -0.07, -0.455);
        for (int i = 0; i < 5; ++i) {
            const double x = -0.07 + i * 0.035;
            // Even points rise to -0.525 and odd ones to -0.505, with a dip to -0.49 after each.
            cairo_line_to(cr, x, -0.505 - (i % 2 == 0 ? 0.02 : 0));
            cairo_line_to(cr, x + 0.0175, -0.49);
        }
        cairo_line_to(cr, 0.07, -0.505);
        cairo_line_to(cr, 0.07, -0.455);
        cairo_close_path(cr);
        fillOutlined(cr, kGold);
        // Steps by two to put pearls on the tall points only, at x = -0.07, 0 and 0.07.
        for (int i = 0; i < 5; i += 2) {
            cairo_new_path(cr);
            cairo_arc(cr, -0.07 + i * 0.035, -0.53, 0.01, 0, 2 * M_PI);
            fillOutlined(cr, kWhite);
        }
    } else {
        // A beret worn at a slant, with a feather.
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 0.005, -0.475);
        // A negative angle turns anticlockwise on screen, about 10 degrees, so the beret's right
        // side is the higher one. The path keeps its place when the transform is restored, so it
        // can be filled afterwards.
        cairo_rotate(cr, -0.18);
        ellipse(cr, 0, 0, 0.11, 0.038);
        cairo_restore(cr);
        fillOutlined(cr, p.second);
        cairo_new_path(cr);
        cairo_rectangle(cr, -0.078, -0.462, 0.156, 0.016);
        fillOutlined(cr, p.trim);
        cairo_new_path(cr);
        cairo_move_to(cr, 0.06, -0.49);
        cairo_curve_to(cr, 0.1, -0.56, 0.16, -0.58, 0.2, -0.57);
        cairo_curve_to(cr, 0.16, -0.54, 0.11, -0.5, 0.07, -0.475);
        cairo_close_path(cr);
        fillOutlined(cr, p.robe);
    }
}

// Places the object near x = 0.2, where arm ends. The hand is painted last so that it covers the
// shaft or grip and seems to hold it.
void attribute(cairo_t* cr, const Palette& p, int rank) {
    if (rank == 13) {
        // A sword held upright.
        cairo_new_path(cr);
        cairo_move_to(cr, 0.2, -0.52);
        cairo_line_to(cr, 0.212, -0.49);
        cairo_line_to(cr, 0.212, -0.17);
        cairo_line_to(cr, 0.188, -0.17);
        cairo_line_to(cr, 0.188, -0.49);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xdfe4ea));
        cairo_new_path(cr);
        cairo_rectangle(cr, 0.16, -0.17, 0.08, 0.018);
        fillOutlined(cr, kGold);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0.191, -0.152, 0.018, 0.05);
        fillOutlined(cr, kDarkGold);
    } else if (rank == 12) {
        // A flower on a long stem.
        cairo_move_to(cr, 0.16, -0.1);
        cairo_curve_to(cr, 0.15, -0.2, 0.19, -0.28, 0.18, -0.36);
        setColour(cr, hex(0x2e7d32));
        cairo_set_line_width(cr, 0.01);
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
            // Six petals at steps of 60 degrees, 0.026 from the flower's middle; the gold disc
            // painted afterwards covers where they meet.
            const double a = i * M_PI / 3;
            cairo_new_path(cr);
            cairo_arc(cr, 0.18 + 0.026 * std::cos(a), -0.385 + 0.026 * std::sin(a), 0.02, 0,
                      2 * M_PI);
            fillOutlined(cr, p.second);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 0.18, -0.385, 0.016, 0, 2 * M_PI);
        fillOutlined(cr, kGold);
    } else {
        // A halberd: a staff with an axe head.
        cairo_new_path(cr);
        cairo_rectangle(cr, 0.205, -0.55, 0.014, 0.55);
        fillOutlined(cr, hex(0x8d5a2b));
        cairo_new_path(cr);
        cairo_move_to(cr, 0.219, -0.5);
        cairo_curve_to(cr, 0.27, -0.52, 0.285, -0.45, 0.28, -0.41);
        cairo_curve_to(cr, 0.26, -0.43, 0.24, -0.44, 0.219, -0.43);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xdfe4ea));
        cairo_new_path(cr);
        cairo_move_to(cr, 0.205, -0.55);
        cairo_line_to(cr, 0.212, -0.6);
        cairo_line_to(cr, 0.219, -0.55);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xdfe4ea));
    }
    // The hand holding it.
    cairo_new_path(cr);
    ellipse(cr, 0.2, -0.12, 0.026, 0.022);
    fillOutlined(cr, kSkin);
}

// The sleeve of the arm that holds the attribute: a thick outlined stroke
// from the shoulder down to the hand, with a cuff.
void arm(cairo_t* cr, const Palette& p) {
    // Built twice, because the first stroke uses the path up.
    const auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0.145, -0.2);
        cairo_curve_to(cr, 0.15, -0.16, 0.17, -0.14, 0.195, -0.13);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path();
    setColour(cr, kInk);
    // The ink stroke is 0.062 wide and the coloured one on top 0.05, which leaves a rim of 0.006
    // on each side.
    cairo_set_line_width(cr, 0.062);
    cairo_stroke(cr);
    path();
    setColour(cr, p.second);
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
    // Puts the cap style back, as the cuff and the open lines of the face, such as the brows, are
    // stroked later with the same context.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.19, -0.157);
    cairo_line_to(cr, 0.178, -0.108);
    setColour(cr, p.trim);
    cairo_set_line_width(cr, 0.014);
    cairo_stroke(cr);
}

// Expects the origin at the card's centre. halfW and halfH are half the panel's size.
void halfFigure(cairo_t* cr, int suit, int rank, double halfW, double halfH) {
    const Palette p = paletteFor(suit, rank);
    cairo_save(cr);
    cairo_new_path(cr);
    // Covers y from -halfH to 0. Without this clip the half painted second would spill over the
    // first.
    cairo_rectangle(cr, -halfW, -halfH, 2 * halfW, halfH);
    cairo_clip(cr);
    // Shoulders a little low and the head a little large: the figure reads
    // better at the small size the cards are shown at.
    cairo_save(cr);
    // Pulls the shoulders down from -0.3 to -0.261; y = 0 stays where it is, so the robe still
    // reaches the centre line.
    cairo_scale(cr, 1.0, 0.87);
    robe(cr, p, rank);
    cairo_restore(cr);
    arm(cr, p);
    attribute(cr, p, rank);
    cairo_save(cr);
    // Points pass through these calls from the last to the first, so y becomes -0.26 + 1.15 * (y +
    // 0.3). The neck's -0.3 goes to -0.26, level with the lowered shoulders, and the face's middle
    // moves from -0.4 to -0.375.
    cairo_translate(cr, 0, -0.26);
    cairo_scale(cr, 1.15, 1.15);
    cairo_translate(cr, 0, 0.3);
    head(cr, p, rank);
    cairo_restore(cr);
    // The suit in the panel's free corner, beside the head.
    fillSuit(cr, suit, -halfW + 0.075, -halfH + 0.085, 0.095, suitColour(suit));
    cairo_restore(cr);
}

}  // namespace

// Paints a panel 0.6 wide, with margins of 0.2 at the sides and 0.1 at top and bottom, whatever
// the height. The corner indices are added later by makeFaces.
void drawCourt(cairo_t* cr, int suit, int rank, double h) {
    const double x0 = 0.2, x1 = 0.8, y0 = 0.1, y1 = h - 0.1;
    const double cx = 0.5, cy = h / 2, halfW = (x1 - x0) / 2, halfH = (y1 - y0) / 2;
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    setColour(cr, kCream);
    cairo_fill(cr);
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The first turn is by 0. The second sends (x, y) to (-x, -y) about the centre, which puts
        // the same figure upside down in the lower half.
        cairo_rotate(cr, turn * M_PI);
        halfFigure(cr, suit, rank, halfW, halfH);
        cairo_restore(cr);
    }
    // The line between the two heads and the frame.
    cairo_move_to(cr, x0, cy);
    // Painted after both figures, so it covers the seam where their clips meet.
    cairo_line_to(cr, x1, cy);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 0.006);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The gold line's middle is 0.012 inside the panel's edge, so it covers 0.009 to 0.015. The
    // frame in the suit's colour reaches 0.006 inwards, which leaves a gap of 0.003 between them.
    cairo_rectangle(cr, x0 + 0.012, y0 + 0.012, x1 - x0 - 0.024, y1 - y0 - 0.024);
    setColour(cr, kGold);
    cairo_set_line_width(cr, 0.006);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    setColour(cr, suitColour(suit));
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
}

}  // namespace tw::assets
