// Drawing helpers shared by every picture: colours, shapes, the four suit
// symbols, centred text and a small seeded random source (pictures must come
// out byte for byte the same at every build).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace tw::assets {

struct Rgb {
    double r, g, b;
};

inline constexpr Rgb kRed{0.80, 0.07, 0.13};
inline constexpr Rgb kInk{0.09, 0.09, 0.11};
inline constexpr Rgb kWhite{1.0, 1.0, 1.0};
inline constexpr Rgb kGold{0.93, 0.72, 0.14};
inline constexpr Rgb kDarkGold{0.62, 0.44, 0.05};

inline constexpr int kDiamond = 0, kHeart = 1, kSpade = 2, kClub = 3;

inline bool isRedSuit(int suit) { return suit == kDiamond || suit == kHeart; }
inline Rgb suitColour(int suit) { return isRedSuit(suit) ? kRed : kInk; }

Rgb mix(Rgb a, Rgb b, double t);
Rgb hex(uint32_t rgb);
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Adds the outline of a suit symbol centred on (cx, cy), `size` tall, to the
// current path (one closed shape, filled with the default winding rule).
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);
// Fills a suit symbol; `flipped` turns it upside down (lower half of a card).
void fillSuit(cairo_t* cr, int suit, double cx, double cy, double size, Rgb colour,
              bool flipped = false, double alpha = 1.0);

// Text centred on (cx, cy); `size` is the height of a capital letter.
// `squeeze` narrows it horizontally ("10" must fit where a "9" does).
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 bool bold = true, double squeeze = 1.0);

// A five-pointed star centred on (cx, cy) with outer radius r.
void starPath(cairo_t* cr, double cx, double cy, double r, double inner = 0.45, int points = 5);

// splitmix64: tiny, fast and identical everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();  // [0, 1)
private:
    uint64_t state_;
};

// Smooth value noise in [0, 1] on an integer lattice of the given period.
class ValueNoise {
public:
    ValueNoise(uint64_t seed, int period);
    double at(double x, double y) const;

private:
    int period_;
    double cells_[64 * 64];
};

}  // namespace tw::assets
