// Table backgrounds, 1920 x 1080. Textures 1 to 3 are light grey, meant to be
// tinted by the game (green, red, blue ...); 4 to 6 are shown as they are.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

namespace {

// Computes table pictures pixel by pixel and passes each to Output::png. makeBackground picks the
// picture by number and gives fill a shading function, which blends smooth noise, random grain and
// a vignette into one colour. fill calls it row by row from the top left, and that order matters,
// because each call takes the next value from the picture's random generator. The seeds are fixed
// per picture, so a picture does not depend on which others are made.
constexpr int kW = 1920, kH = 1080;

// Clamps first, because a sum of shading terms may leave 0..1 and casting an out-of-range double
// is undefined. Adding 0.5 rounds to nearest: 0.5 gives 128.
uint8_t byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// Darkens towards the corners; 1 in the middle.
double vignette(int x, int y, double strength) {
    // dx and dy run from -1 to 1 across the picture. At strength 0.32 the middle of the left edge
    // has d = 0.89 and a factor near 0.75, a corner d = 1.26 and a factor near 0.46.
    const double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
    const double d = std::sqrt(dx * dx * 0.8 + dy * dy * 0.8);
    return 1.0 - strength * std::pow(std::min(d, 1.3), 2.2);
}

template <typename Shade>
void fill(Canvas& c, Shade shade) {
    // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards, or it
    // may go on using stale data.
    cairo_surface_flush(c.surface);
    uint8_t* data = cairo_image_surface_get_data(c.surface);
    const int stride = cairo_image_surface_get_stride(c.surface);
    for (int y = 0; y < kH; ++y) {
        // The stride counts bytes, so the offset is added before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < kW; ++x) {
            const Rgb v = shade(x, y);
            row[x] = 0xff000000u | (uint32_t{byte(v.r)} << 16) | (uint32_t{byte(v.g)} << 8) |
                     byte(v.b);
        }
    }
    cairo_surface_mark_dirty(c.surface);
}

Rgb grey(double v) { return {v, v, v}; }

}  // namespace

// A number outside 1 to 6 matches no branch and writes nothing.
void makeBackground(Output& out, int n) {
    // 1: felt. Fine grain on top of soft blotches.
    if (n == 1) {
        Canvas c(kW, kH);
        Rng rng(101);
        const ValueNoise blotch(11, 64);
        const ValueNoise fibre(12, 64);
        fill(c, [&](int x, int y) {
            const double b = blotch.at(x / 90.0, y / 90.0) - 0.5;
            const double f = fibre.at(x / 6.0, y / 3.0) - 0.5;
            const double grain = rng.uniform() - 0.5;
            return grey((0.78 + 0.05 * b + 0.03 * f + 0.035 * grain) * vignette(x, y, 0.32));
        });
        out.png("Textures/Backgrounds/background1", c.surface);
    }
    // 2: linen, a fine woven cross-hatch.
    if (n == 2) {
        Canvas c(kW, kH);
        Rng rng(202);
        const ValueNoise warp(21, 64);
        fill(c, [&](int x, int y) {
            // The sines repeat about every 7 pixels (2 pi / 0.9) in both directions and shift the
            // brightness by at most 0.015.
            const double weave = 0.5 * std::sin(x * 0.9) * std::sin(y * 0.9);
            const double w = warp.at(x / 2.0, y / 40.0) - 0.5;
            const double grain = rng.uniform() - 0.5;
            return grey((0.85 + 0.03 * weave + 0.04 * w + 0.02 * grain) * vignette(x, y, 0.28));
        });
        out.png("Textures/Backgrounds/background2", c.surface);
    }
    // 3: a faint diagonal diamond lattice over a soft grain.
    if (n == 3) {
        Canvas c(kW, kH);
        Rng rng(303);
        const ValueNoise soft(31, 64);
        fill(c, [&](int x, int y) {
            // Adding 4000 keeps x - y, which falls to -1079, above zero: fmod of a negative number
            // is negative and would pass the line test over whole areas. At x + y = 20, u is
            // fmod(4020, 60) = 0, which is on a line; 59 and 1 count as well.
            const double u = std::fmod(x + y + 4000.0, 60.0), v = std::fmod(x - y + 4000.0, 60.0);
            const double line = (std::min(u, 60 - u) < 1.5 || std::min(v, 60 - v) < 1.5) ? 1 : 0;
            const double s = soft.at(x / 120.0, y / 120.0) - 0.5;
            const double grain = rng.uniform() - 0.5;
            return grey((0.86 - 0.05 * line + 0.05 * s + 0.025 * grain) * vignette(x, y, 0.3));
        });
        out.png("Textures/Backgrounds/background3", c.surface);
    }
    // 4: deep blue felt, 5: a wooden table, 6: charcoal felt (untinted).
    if (n == 4) {
        Canvas c(kW, kH);
        Rng rng(404);
        const ValueNoise blotch(41, 64);
        const Rgb base = hex(0x1d4f8a);
        fill(c, [&](int x, int y) {
            // One factor for the three channels changes the brightness and leaves the hue alone.
            const double k = (1 + 0.12 * (blotch.at(x / 90.0, y / 90.0) - 0.5) +
                              0.08 * (rng.uniform() - 0.5)) *
                             vignette(x, y, 0.45);
            return Rgb{base.r * k, base.g * k, base.b * k};
        });
        out.png("Textures/Backgrounds/background4", c.surface);
    }
    if (n == 5) {
        Canvas c(kW, kH);
        Rng rng(505);
        const ValueNoise grain(51, 64);
        const ValueNoise plank(52, 64);
        const Rgb light = hex(0xa8713e), dark = hex(0x6e4323);
        fill(c, [&](int x, int y) {
            const int board = y / 180;  // horizontal planks
            // The offset per board reads a different stretch of noise, so the grain does not run
            // on across a seam.
            const double g = grain.at(x / 260.0 + board * 7.0, y / 9.0);
            const double rings = 0.5 + 0.5 * std::sin(g * 18.0 + x / 400.0);
            // Depends on the board alone, which gives each plank one tone.
            const double p = plank.at(board * 3.0, 0.5);
            Rgb col = mix(dark, light, 0.35 + 0.4 * rings * 0.8 + 0.2 * p);
            double k = (1 + 0.05 * (rng.uniform() - 0.5)) * vignette(x, y, 0.4);
            if (y % 180 < 3) k *= 0.6;  // seams between the planks
            return Rgb{col.r * k, col.g * k, col.b * k};
        });
        out.png("Textures/Backgrounds/background5", c.surface);
    }
    if (n == 6) {
        Canvas c(kW, kH);
        Rng rng(606);
        const ValueNoise blotch(61, 64);
        fill(c, [&](int x, int y) {
            const double k = (0.25 + 0.03 * (blotch.at(x / 80.0, y / 80.0) - 0.5) +
                              0.025 * (rng.uniform() - 0.5)) *
                             vignette(x, y, 0.45);
            return Rgb{k * 0.95, k, k * 1.08};
        });
        out.png("Textures/Backgrounds/background6", c.surface);
    }
}

}  // namespace tw::assets
