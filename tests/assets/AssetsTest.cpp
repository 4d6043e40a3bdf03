// The generated pictures and sounds: every path the game loads is there,
// decodes, has the size the layout expects and looks like what it stands for.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These checks read the built pictures and sounds from one root folder and judge them by their
// pixels and samples. A picture is decoded once into a Picture, whose pixels the tests then read
// singly or through a visitor that feeds counters, and the counts are held against shares of the
// area. Sounds go through a small WAV reader that reports failure in its result, not by throwing.
// File hashes and coarse alpha samples show that pictures meant to differ do differ. The decoded
// status has to be tested before any pixel or sample is read.
const fs::path kRoot = TW_BUILD_ASSETS;

struct Rgba {
    int r, g, b, a;  // straight (not premultiplied) 0..255
};

// A decoded PNG; null surface when the file is missing or broken.
class Picture {
public:
    // The path is built before the surface because members are initialised in declaration order,
    // and the surface reads path_. On a failed load cairo returns a surface carrying an error
    // status, so ok() can query it and the deleter can run either way.
    explicit Picture(const std::string& resourcePath)
        : path_((kRoot / (resourcePath + ".png")).string()),
          surface_(cairo_image_surface_create_from_png(path_.c_str()), cairo_surface_destroy) {}

    bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_.get()); }
    int height() const { return cairo_image_surface_get_height(surface_.get()); }
    const std::string& path() const { return path_; }

    // Needs a loaded picture and coordinates inside it, since nothing here checks bounds. Rows are
    // stride bytes apart, which may be more than width * 4.
    Rgba at(int x, int y) const {
        const uint8_t* data = cairo_image_surface_get_data(surface_.get());
        const int stride = cairo_image_surface_get_stride(surface_.get());
        const cairo_format_t format = cairo_image_surface_get_format(surface_.get());
        uint32_t v;
        // Cairo keeps each pixel as one native-endian 32-bit word, so copying it whole and
        // shifting gives the right channels on either byte order.
        std::memcpy(&v, data + y * stride + x * 4, 4);
        const int a = format == CAIRO_FORMAT_RGB24 ? 255 : static_cast<int>(v >> 24);
        // Undoes cairo's premultiplied alpha: a stored 64 at alpha 128 becomes 64 * 255 / 128 =
        // 127. Alpha 0 must give 0 to avoid dividing by zero, and the cap holds the result within
        // 0..255.
        const auto un = [&](int c) { return a == 0 ? 0 : std::min(255, c * 255 / a); };
        // The top byte of an RGB24 word is undefined in cairo, so alpha is given as 255 and the
        // colours are taken as they are.
        if (format == CAIRO_FORMAT_RGB24) {
            return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
                    static_cast<int>(v & 0xff), 255};
        }
        return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
    }

    // Calls f on every pixel.
    void each(const std::function<void(const Rgba&)>& f) const {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) f(at(x, y));
    }

private:
    std::string path_;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

// FNV-1a of a file's bytes: tells apart pictures that must differ.
uint64_t fileHash(const fs::path& path) {
    // A file that can't be opened reads as empty and gives the starting value, so several missing
    // files count as one entry in a set of hashes.
    std::ifstream f(path, std::ios::binary);
    uint64_t h = 1469598103934665603ULL;
    for (std::istreambuf_iterator<char> it(f), end; it != end; ++it) {
        // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended
        // and flip the upper bits of the hash. The product wraps modulo 2^64, as FNV-1a intends.
        h = (h ^ static_cast<uint8_t>(*it)) * 1099511628211ULL;
    }
    return h;
}

// The face picture of a card of design 77, as the game builds its path:
// courts from the design's own folder, Ace to Ten from the family's.
std::string facePath(const std::string& size, int suit, int rank) {
    // Ranks 11 to 13 come from Set77 and the rest from Set00: ("HD", 2, 12) gives
    // Textures/Cards/HD/Set77/2_12. The extension is left off because Picture adds it; code that
    // hashes the file must add it itself.
    const std::string set = rank >= 11 ? "77" : "00";
    return "Textures/Cards/" + size + "/Set" + set + "/" + std::to_string(suit) + "_" +
           std::to_string(rank);
}

struct Size {
    const char* name;
    int width;
};
// Only the width is fixed here. The height follows from the ratio test: at 256 wide, heights 364
// to 368 pass.
const Size kCardSizes[] = {{"HD", 256}, {"SD", 128}};

// An ASSERT in a helper leaves the helper alone, not the test that called it. A caller that goes
// on to read pixels must therefore check ok() again.
void expectCardShape(const Picture& p, int width) {
    ASSERT_TRUE(p.ok()) << p.path();
    EXPECT_EQ(p.width(), width) << p.path();
    EXPECT_NEAR(static_cast<double>(p.width()) / p.height(), 0.699, 0.005) << p.path();
    // Rounded corners: the very corners are transparent, the middle opaque.
    for (const auto& [x, y] : {std::pair{0, 0}, {p.width() - 1, 0}, {0, p.height() - 1},
                               {p.width() - 1, p.height() - 1}}) {
        EXPECT_EQ(p.at(x, y).a, 0) << p.path() << " corner " << x << "," << y;
    }
    // Three pixels below the top edge, halfway across, must already be opaque, so a card drawn
    // with a transparent margin fails.
    EXPECT_EQ(p.at(p.width() / 2, 3).a, 255) << p.path();
    EXPECT_EQ(p.at(p.width() / 2, p.height() / 2).a, 255) << p.path();
}

TEST(CardFaces, EveryFaceOfDesign77IsACardInItsSuitsColour) {
    for (const Size& size : kCardSizes) {
        for (int suit = 0; suit < 4; ++suit) {
            for (int rank = 1; rank <= 13; ++rank) {
                const Picture p(facePath(size.name, suit, rank));
                SCOPED_TRACE(p.path());
                expectCardShape(p, size.width);
                // Skips just this face, so one missing file doesn't hide the results of the
                // others.
                if (!p.ok()) continue;
                // White face, with a clear share of ink on it.
                EXPECT_GE(p.at(p.width() / 2, 4).r, 250);
                int red = 0, dark = 0, inked = 0;
                p.each([&](const Rgba& c) {
                    // Leaves out the softened edge of the card, where partly transparent pixels
                    // would blur the colour counts.
                    if (c.a < 255) return;
                    // The three counters overlap: a pixel of (200, 50, 50) counts as red and as
                    // inked. Blended tones between ink and paper may count as inked without being
                    // red or dark.
                    if (c.r > 150 && c.g < 80 && c.b < 80) ++red;
                    if (c.r < 60 && c.g < 60 && c.b < 60) ++dark;
                    if (c.r < 200 || c.g < 200 || c.b < 200) ++inked;
                });
                const int area = p.width() * p.height();
                // For a 256 by 366 face the area is 93696, so more than 1873 inked pixels are
                // needed.
                EXPECT_GT(inked, area / 50);
                // Ranks above 10 skip the colour test, as their pictures may mix red and dark ink.
                if (rank <= 10) {
                    // Number cards are printed in one colour only.
                    const bool redSuit = suit < 2;
                    // Suits 0 and 1 are the red ones. The suit's own colour must pass 1% of the
                    // area while the other stays under 0.1%, which leaves room for a few stray
                    // pixels.
                    EXPECT_GT(redSuit ? red : dark, area / 100);
                    EXPECT_LT(redSuit ? dark : red, area / 1000);
                }
            }
        }
    }
}

TEST(CardFaces, AllFiftyTwoFacesDiffer) {
    std::set<uint64_t> seen;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            // A set drops equal hashes, so two identical faces would leave fewer than 52 entries.
            seen.insert(fileHash(kRoot / (facePath("HD", suit, rank) + ".png")));
        }
    }
    EXPECT_EQ(seen.size(), 52u);
}

TEST(CardFaces, CornerIndexIsRepeatedUpsideDown) {
    // The bottom-right corner holds the top-left index turned half a turn.
    for (int rank : {1, 7, 10, 12}) {
        // Suit 2 is printed dark, so a low red channel is enough to find its ink. With a red suit
        // the test on r below would miss the print.
        const Picture p(facePath("HD", 2, rank));
        ASSERT_TRUE(p.ok()) << p.path();
        int same = 0, total = 0;
        // The window starts 8 pixels in, clear of the very corner: at() reports transparent pixels
        // as 0, which would count as dark.
        for (int y = 8; y < 90; ++y) {
            for (int x = 8; x < 50; ++x) {
                const bool a = p.at(x, y).r < 128;
                // A half turn sends (x, y) to (width - 1 - x, height - 1 - y), so in a 256-wide
                // picture column 8 is compared with column 247.
                const bool b = p.at(p.width() - 1 - x, p.height() - 1 - y).r < 128;
                total += a ? 1 : 0;
                // Counts matches among the dark pixels of the top-left corner only, so `same`
                // can't exceed `total`.
                same += (a && b) ? 1 : 0;
            }
        }
        EXPECT_GT(total, 100) << rank;
        // Four fifths is enough, which tolerates edges that are smoothed differently after the
        // turn. With 500 dark pixels, at least 401 must match.
        EXPECT_GT(same, total * 8 / 10) << rank;
    }
}

TEST(CardBacks, BackOneInBothSizes) {
    for (const Size& size : kCardSizes) {
        const Picture p(std::string("Textures/Backs/") + size.name + "/back1");
        SCOPED_TRACE(p.path());
        expectCardShape(p, size.width);
    }
}

// Empty-pile pictures: card-sized, semi-transparent and white only.
TEST(PilePictures, AreFaintWhiteCardOutlines) {
    const char* const paths[] = {
        "Textures/Piles/emptyPileDeck",    "Textures/Piles/emptyPileDeckCross",
        "Textures/Piles/emptyPileDeckHint", "Textures/Piles/emptyPile",
        "Textures/frame1",                 "Textures/Piles/emptyPileCarreau",
        "Textures/Piles/emptyPileCoeur",   "Textures/Piles/emptyPilePique",
        "Textures/Piles/emptyPileTrefle"};
    for (const char* path : paths) {
        const Picture p(path);
        SCOPED_TRACE(p.path());
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.width(), 256);
        EXPECT_NEAR(static_cast<double>(p.width()) / p.height(), 0.699, 0.005);
        EXPECT_EQ(p.at(0, 0).a, 0);
        int visible = 0, opaque = 0, coloured = 0;
        p.each([&](const Rgba& c) {
            if (c.a > 0) ++visible;
            if (c.a == 255) ++opaque;
            // Faint pixels are skipped because undoing the premultiplied alpha is coarse there: at
            // alpha 10 a stored 9 becomes 229 and would look coloured though the ink is nearly
            // white.
            if (c.a > 16 && (c.r < 235 || c.g < 235 || c.b < 235)) ++coloured;
        });
        // Over half of the picture must show something, yet under a twentieth may be fully opaque:
        // for 256 by 366 that is more than 46848 visible and fewer than 4684 opaque pixels.
        EXPECT_GT(visible, p.width() * p.height() / 2);
        EXPECT_LT(opaque, p.width() * p.height() / 20);
        EXPECT_EQ(coloured, 0);
    }
}

TEST(PilePictures, FoundationsShowDifferentSuits) {
    std::set<std::vector<int>> alphaMaps;
    for (const char* name : {"Carreau", "Coeur", "Pique", "Trefle"}) {
        const Picture p(std::string("Textures/Piles/emptyPile") + name);
        ASSERT_TRUE(p.ok()) << p.path();
        // Alpha is compared and not colour, since these pictures are white throughout and the
        // shape lives in the alpha alone. One pixel in eight each way is enough to tell the suit
        // signs apart.
        std::vector<int> a;
        for (int y = 0; y < p.height(); y += 8)
            for (int x = 0; x < p.width(); x += 8) a.push_back(p.at(x, y).a);
        alphaMaps.insert(a);
    }
    EXPECT_EQ(alphaMaps.size(), 4u);
}

TEST(Backgrounds, FeltIsWideLightAndTextured) {
    for (int n : {1, 2, 3}) {
        const Picture p("Textures/Backgrounds/background" + std::to_string(n));
        SCOPED_TRACE(p.path());
        ASSERT_TRUE(p.ok());
        EXPECT_NEAR(static_cast<double>(p.width()) / p.height(), 16.0 / 9.0, 0.01);
        EXPECT_GE(p.width(), 1280);
        double sum = 0, sum2 = 0;
        int n2 = 0, transparent = 0;
        p.each([&](const Rgba& c) {
            if (c.a < 255) ++transparent;
            // Brightness from 0 to 1 as the plain average of the channels; 255.0 makes it a
            // floating-point division.
            const double l = (c.r + c.g + c.b) / (3 * 255.0);
            sum += l;
            sum2 += l * l;
            ++n2;
        });
        // Uses variance = mean of squares minus square of mean, so one pass is enough. Half the
        // pixels at 0.7 and half at 0.8 give mean 0.75 and sd 0.05, inside the limits below.
        const double mean = sum / n2, sd = std::sqrt(sum2 / n2 - mean * mean);
        EXPECT_EQ(transparent, 0);
        // Light enough for the green tint to stay bright, not flat, not loud.
        EXPECT_GT(mean, 0.65);
        EXPECT_GT(sd, 0.005);
        EXPECT_LT(sd, 0.12);
        // The vignette: corners darker than the middle.
        const Rgba mid = p.at(p.width() / 2, p.height() / 2), corner = p.at(2, 2);
        // The red channel stands in for brightness here, and the corner is read two pixels in.
        EXPECT_LT(corner.r, mid.r);
    }
}

TEST(Icons, AreWhiteGlyphsOnTransparentSquares) {
    const char* const names[] = {"newGame",   "undo",  "hint",         "settings",      "daily",
                                 "autoComplete", "magic", "statistics", "close",         "play",
                                 "pause",     "step",  "stop",         "speed",         "loading",
                                 "no_connection", "warning", "crownEmpty", "tick", "circle",
                                 "shockwave", "glow", "rays", "sparkle"};
    for (const char* name : names) {
        const Picture p(std::string("Textures/UI/") + name);
        SCOPED_TRACE(p.path());
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.width(), 128);
        EXPECT_EQ(p.height(), 128);
        EXPECT_EQ(p.at(0, 0).a, 0);
        int solid = 0, coloured = 0;
        p.each([&](const Rgba& c) {
            if (c.a >= 128) ++solid;
            // Same guard against faint pixels as for the piles. At alpha 17, the lowest one
            // tested, a stored 16 still comes out as 240 and passes.
            if (c.a > 16 && (c.r < 240 || c.g < 240 || c.b < 240)) ++coloured;
        });
        // 128 * 128 / 25 is 655, so a nearly empty icon fails even when it is white.
        EXPECT_GT(solid, 128 * 128 / 25);
        EXPECT_EQ(coloured, 0);
    }
}

TEST(Icons, PanelsAndCrownsExist) {
    for (const char* name : {"button", "popup", "crown", "crownJeweled"}) {
        const Picture p(std::string("Textures/UI/") + name);
        SCOPED_TRACE(p.path());
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.at(0, 0).a, 0);  // rounded or free corners
        // One sample on the centre line, three quarters of the way down, has to hit solid paint in
        // all of these pictures; a new design with a gap there would fail.
        EXPECT_EQ(p.at(p.width() / 2, p.height() * 3 / 4).a, 255);
    }
}

TEST(Icons, CrownPartsMakeTheWholeCrown) {
    const Picture whole("Textures/UI/crown");
    const Picture parts[] = {Picture("Textures/UI/crownPart1"), Picture("Textures/UI/crownPart2"),
                             Picture("Textures/UI/crownPart3")};
    ASSERT_TRUE(whole.ok());
    // All parts must have loaded before the loops, which read them at the whole crown's
    // coordinates. The pictures therefore need to share one size.
    for (const Picture& p : parts) ASSERT_TRUE(p.ok()) << p.path();
    int mismatched = 0, covered = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            int a = 0, drawnBy = 0;
            for (const Picture& p : parts) {
                // The strongest alpha of the parts stands for the assembled crown. Adding them up
                // would overshoot where two parts both touch a seam pixel.
                a = std::max(a, p.at(x, y).a);
                drawnBy += p.at(x, y).a > 0 ? 1 : 0;
            }
            // Clipping rasterises edges a shade differently.
            if (std::abs(a - whole.at(x, y).a) > 8) ++mismatched;
            // Guards against parts that each hold the full crown: their maximum would match
            // everywhere, but each painted pixel would be drawn three times and `covered` would
            // stay 0.
            if (drawnBy == 1) ++covered;
        }
    }
    EXPECT_EQ(mismatched, 0);
    EXPECT_GT(covered, 128 * 128 / 5);
}

TEST(Trophies, TwelveDesignsInThreeMetals) {
    std::set<uint64_t> seen;
    for (int n = 1; n <= 12; ++n) {
        for (int m = 1; m <= 3; ++m) {
            const std::string path = "Textures/Trophy/t_" + std::to_string(n) + "_" +
                                     std::to_string(m);
            const Picture p(path);
            SCOPED_TRACE(p.path());
            ASSERT_TRUE(p.ok());
            EXPECT_EQ(p.width(), 128);
            EXPECT_EQ(p.height(), 128);
            EXPECT_EQ(p.at(0, 0).a, 0);
            // Twelve designs times three metals must give 36 distinct hashes, so a metal that
            // merely copies another is caught.
            seen.insert(fileHash(kRoot / (path + ".png")));
        }
    }
    EXPECT_EQ(seen.size(), 36u);
}

// A WAV file read by hand: RIFF header, "fmt " and "data" chunks.
struct Wav {
    // Stays false until a "data" chunk has been read after a "fmt " chunk.
    bool ok = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// The caller must make sure four bytes exist at `at`. The top byte is widened to unsigned first,
// because shifting it as an int could reach the sign bit. Bytes 68, 172, 0, 0 give 68 + 172 * 256
// = 44100.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
// Needs two readable bytes. Samples are cast to int16_t by the reader, so 255, 255 is 65535 here
// and -1 there.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

Wav readWav(const fs::path& path) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    // A missing file leaves this empty, and the size test below then returns a result that isn't
    // ok.
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    // The length is tested first so the later comparisons stay inside the buffer. The RIFF size
    // leaves out its own first 8 bytes, hence the + 8: a file cut short or with extra bytes at the
    // end is refused.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0 || le32(b, 4) + 8 != b.size()) {
        return w;
    }
    bool haveFmt = false;
    // Chunks start after the 12-byte header, and each needs 8 bytes for its name and size.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b, at + 4);
        // Must come before the chunk's body is read, as the size is taken from the file and could
        // point past its end.
        if (at + 8 + size > b.size()) return w;
        // The last field used, the bit depth, ends 16 bytes into the body, hence the minimum size.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            w.format = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = static_cast<int>(le32(b, at + 12));
            w.bits = le16(b, at + 22);
            haveFmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && haveFmt) {
            // Samples are taken as 16-bit whatever the header says; the test checks `bits`
            // separately. An odd last byte is dropped.
            for (size_t i = 0; i + 1 < size; i += 2) {
                w.samples.push_back(static_cast<int16_t>(le16(b, at + 8 + i)));
            }
            w.ok = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 advances 8
        // + 5 + 1 = 14. Unknown chunks are passed over the same way.
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(Sounds, EveryEffectIsAShortAudibleMonoClip) {
    const char* const names[] = {
        "cardSlide.wav",       "cardTurn.wav",        "clickIn.wav",      "clickOut.wav",
        "distribute.wav",      "win.wav",             "bonus.wav",        "wrongMove.wav",
        "magic.wav",           "autocomplete.wav",    "wooshCrown.wav",   "woosh.wav",
        "winCrown.wav",        "winTrophy.wav",       "crownOnCalendar.wav",
        "crownOnProgress.wav", "trophyOnProgress.wav", "progressBar.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Wav w = readWav(kRoot / "Sounds" / name);
        ASSERT_TRUE(w.ok);
        // Format 1 is uncompressed PCM, the form the sample loop in readWav relies on.
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        // With one channel, each sample is one frame, so the limits below mean more than 1323 and
        // fewer than 132300 samples.
        const double seconds = static_cast<double>(w.samples.size()) / 44100;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 3.0);
        int peak = 0;
        double energy = 0;
        for (int16_t s : w.samples) {
            // Worked out as int, so -32768 becomes 32768 and fails the clipping limit.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        // The divisor is at least 1 because the check for an empty clip comes further down.
        const double rms = std::sqrt(energy / std::max<size_t>(1, w.samples.size()));
        EXPECT_GT(peak, 8000);     // audible
        EXPECT_LT(peak, 32767);    // never clipped
        EXPECT_GT(rms, 500);       // not a lone click in silence
        // Ends in silence, so the mixer never clicks when it stops.
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(std::abs(static_cast<int>(w.samples.back())), 200);
    }
}

TEST(Listing, RecordsEveryFileWritten) {
    std::ifstream f(kRoot / "make_assets.list");
    ASSERT_TRUE(f) << "make_assets.list missing";
    int lines = 0;
    for (std::string line; std::getline(f, line); ++lines) {
        // The entries are paths relative to the asset root. The loop counts lines as it goes, so
        // adding or dropping an asset means changing the total below.
        EXPECT_TRUE(fs::exists(kRoot / line)) << line;
    }
    // 104 faces, 36 backs, 9 piles, 31 interface pictures, 36 trophies,
    // 6 backgrounds, 18 sounds.
    EXPECT_EQ(lines, 240);
}

}  // namespace
