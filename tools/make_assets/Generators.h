// The families of files make_assets writes; each function writes its own
// files through `out` and is independent of the others (they run in parallel).
#pragma once

#include <cairo.h>

#include "Output.h"

namespace tw::assets {

// Card pictures: 256 x 366 in HD, 128 x 183 in SD (width : height = 0.699).
inline constexpr int kCardWidthHD = 256;
inline constexpr int kCardHeightHD = 366;

struct Canvas {
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    int width, height;
    cairo_surface_t* surface;
    cairo_t* cr;
};

void makeFaces(Output& out, bool hd);
void makeBacks(Output& out, bool hd);
void makePiles(Output& out);
void makeIcons(Output& out);
void makeTrophies(Output& out);
// Table background n, 1 to 6.
void makeBackground(Output& out, int n);
void makeSounds(Output& out);

// Internals shared between files.
void drawCourt(cairo_t* cr, int suit, int rank, double h);  // unit = card width
void cardOutlinePath(cairo_t* cr, double h);                // unit = card width

}  // namespace tw::assets
