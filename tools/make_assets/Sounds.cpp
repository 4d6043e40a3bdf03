// The sound effects, synthesised: filtered noise for card slides and
// whooshes, short blips for clicks, bell-like partials for chimes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Draw.h"
#include "Generators.h"

namespace tw::assets {

namespace {

// Turns seconds into sample positions and also goes into the WAV header; if the two differed,
// pitch and length would shift.
constexpr int kRate = 44100;

using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

// Adds `src` into `dst` starting at `at` seconds, growing `dst` as needed.
void mixIn(Buffer& dst, const Buffer& src, double at, double gain = 1.0) {
    // An empty `dst` works too: the gap before the offset is filled with zeros. Sums may go beyond
    // 1.0 here, since finish() rescales the whole buffer.
    const size_t off = static_cast<size_t>(at * kRate);
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

// A bell-ish tone: a few inharmonic partials with exponential decays.
Buffer bell(double freq, double seconds, double decay = 6.0) {
    Buffer b = silence(seconds);
    // Each row is frequency ratio, level and decay factor. At 440 Hz the third partial sounds at
    // 1214.4 Hz and dies 2.4 times as fast as the first, so the tone gets purer as it rings.
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 1.6}, {2.76, 0.25, 2.4},
                                  {5.4, 0.1, 3.5}};
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A 3 ms ramp from zero, so the onset does not click.
        const double attack = std::min(1.0, t / 0.003);
        double v = 0;
        for (const auto& p : partials) {
            v += p[1] * std::sin(2 * M_PI * freq * p[0] * t) * std::exp(-decay * p[2] * t);
        }
        b[i] = v * attack * 0.5;
    }
    return b;
}

// A short sine blip, for buttons.
Buffer blip(double freq, double seconds, double drop) {
    Buffer b = silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = freq * (1.0 - drop * t / seconds);
        // The phase is summed step by step because the frequency moves; sin(2 pi f t) with a
        // changing f would bend the pitch too far. With freq 1400 and drop 0.2 the blip glides
        // down to 1120 Hz.
        phase += 2 * M_PI * f / kRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t / (seconds * 0.3));
        b[i] = std::sin(phase) * env;
    }
    return b;
}

// Band-limited noise whose centre moves from f0 to f1 (a state-variable
// filter over white noise) under an attack/decay envelope.
Buffer noiseSweep(uint64_t seed, double seconds, double f0, double f1, double attack, double q) {
    Buffer b = silence(seconds);
    Rng rng(seed);
    double low = 0, band = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / seconds;
        // Moves by equal ratios, not equal steps: 2000 to 700 Hz passes about 1183 Hz halfway.
        // Both ends must be above zero.
        const double f = f0 * std::pow(f1 / f0, u);
        // The filter's tuning coefficient. The cap of 7350 Hz holds it at 1 or below, where the
        // filter stays stable; the sweeps below all stay under that.
        const double k = 2 * std::sin(M_PI * std::min(f, kRate / 6.0) / kRate);
        const double in = rng.uniform() * 2 - 1;
        // The order matters: low takes the previous band, then high takes the new low, and band
        // takes the new high. q is the damping, so a smaller value gives a narrower, more ringing
        // band.
        low += k * band;
        const double high = in - low - q * band;
        band += k * high;
        // A straight rise to 1, then a squared fall to 0 at the end. With 0.5 s and an attack of
        // 0.22, the level at 0.36 s is 0.25. The attack must be shorter than the sound.
        const double env = (t < attack) ? t / attack : std::pow(1 - (t - attack) / (seconds - attack), 2);
        b[i] = band * env;
    }
    return b;
}

// Scales to the given peak and converts to 16-bit samples, with a few
// milliseconds of fade at the end so nothing clicks.
std::vector<int16_t> finish(Buffer b, double peak = 0.7) {
    double m = 0;
    for (double v : b) m = std::max(m, std::abs(v));
    // A silent buffer gets gain 0 and not a division by zero. The peak is measured before the
    // fade, so a sound that is loudest in its tail ends up below `peak`.
    const double g = m > 0 ? peak / m : 0;
    // The longer of 220 samples (5 ms) and an eighth of the sound, but no more than the whole
    // buffer: one second fades over 5512 samples, 125 ms.
    const size_t fade = std::min(b.size(), std::max<size_t>(kRate / 200, b.size() / 8));
    for (size_t i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / fade;
        // Runs backwards from the last sample, where t is 0, so the sound ends on exact zero and
        // the smooth curve has no corner at either end.
        b[b.size() - 1 - i] *= t * t * (3 - 2 * t);
    }
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // A peak of 0.7 becomes 22937. The clamp keeps a `peak` above 1 from overflowing 16 bits.
        out[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * g, -1.0, 1.0) * 32767));
    }
    return out;
}

// Twelve semitones double the frequency; 3 gives about 523.25 Hz.
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// The gain matters only when slides are mixed together, because finish() levels out a slide saved
// alone.
Buffer cardSlide(uint64_t seed, double gain = 1.0) {
    Buffer b = noiseSweep(seed, 0.16, 2000, 700, 0.012, 0.9);
    for (double& v : b) v *= gain;
    return b;
}

// Later notes start while earlier ones still ring, so the length is (count - 1) * step + ring:
// 1.54 s for the win chime. A step of 0 makes a chord.
Buffer arpeggio(const std::vector<int>& notes, double step, double ring, double decay) {
    Buffer b;
    for (size_t i = 0; i < notes.size(); ++i) mixIn(b, bell(note(notes[i]), ring, decay), i * step);
    return b;
}

}  // namespace

void makeSounds(Output& out) {
    // `peak` alone sets the final loudness; gains used while mixing only balance the parts within
    // one sound.
    const auto save = [&](const std::string& name, Buffer b, double peak = 0.7) {
        out.wav("Sounds/" + name, finish(std::move(b), peak), kRate);
    };

    save("cardSlide.wav", cardSlide(1));
    {
        // A snap: a bright tick followed by a soft flap.
        Buffer b = noiseSweep(2, 0.07, 6000, 2500, 0.002, 0.6);
        mixIn(b, noiseSweep(3, 0.06, 900, 500, 0.004, 1.2), 0.01, 0.6);
        save("cardTurn.wav", b, 0.6);
    }
    {
        Buffer b = blip(1400, 0.05, 0.2);
        mixIn(b, noiseSweep(4, 0.012, 5000, 5000, 0.001, 0.7), 0, 0.3);
        save("clickIn.wav", b, 0.55);
    }
    {
        Buffer b = blip(950, 0.06, 0.3);
        mixIn(b, noiseSweep(5, 0.012, 4000, 4000, 0.001, 0.7), 0, 0.3);
        save("clickOut.wav", b, 0.55);
    }
    {
        Buffer b;
        // Slides of 0.16 s start every 0.075 s, so neighbours overlap. Each has its own seed, and
        // the gain climbs from 0.8 to 0.98.
        for (int i = 0; i < 7; ++i) mixIn(b, cardSlide(10 + i, 0.8 + 0.03 * i), i * 0.075);
        save("distribute.wav", b);
    }
    // Chimes, C major: C5 = A4 + 3 semitones.
    save("win.wav", arpeggio({3, 7, 10, 15, 19}, 0.11, 1.1, 3.0));
    save("bonus.wav", arpeggio({19, 26}, 0.07, 0.45, 7.0), 0.6);
    {
        Buffer b;
        for (int i = 0; i < 2; ++i) {
            Buffer t = silence(0.11);
            for (size_t k = 0; k < t.size(); ++k) {
                const double s = static_cast<double>(k) / kRate;
                // A low tone, then a lower one; each lasts 0.11 s and they start 0.12 s apart,
                // leaving a 10 ms gap.
                const double f = i == 0 ? 220 : 165;
                // A soft square: odd harmonics only, few of them.
                double v = 0;
                for (int h = 1; h <= 7; h += 2) v += std::sin(2 * M_PI * f * h * s) / h;
                t[k] = v * std::min(1.0, s / 0.004) * std::exp(-s * 14);
            }
            mixIn(b, t, i * 0.12);
        }
        save("wrongMove.wav", b, 0.5);
    }
    {
        Buffer b = noiseSweep(20, 0.8, 800, 7000, 0.3, 0.5);
        // Lowered before the bells go in; done afterwards, finish() would cancel it.
        for (double& v : b) v *= 0.35;
        Rng rng(21);
        for (int i = 0; i < 10; ++i) {
            const int n = 20 + static_cast<int>(rng.uniform() * 14);
            // Each round draws the pitch first and the start offset second from one generator, so
            // an extra draw changes all the later notes.
            mixIn(b, bell(note(n), 0.35, 9.0), 0.05 + i * 0.06 + rng.uniform() * 0.03, 0.5);
        }
        save("magic.wav", b);
    }
    save("autocomplete.wav", arpeggio({10, 14, 17, 22}, 0.07, 0.6, 5.0));
    {
        Buffer b = noiseSweep(30, 0.6, 400, 3500, 0.25, 0.45);
        mixIn(b, arpeggio({27, 31, 34}, 0.05, 0.4, 6.0), 0.3, 0.25);
        save("wooshCrown.wav", b);
    }
    save("woosh.wav", noiseSweep(31, 0.5, 500, 2800, 0.22, 0.5), 0.6);
    {
        Buffer b = arpeggio({3, 7, 10}, 0.0, 1.3, 2.5);  // a chord
        mixIn(b, arpeggio({15, 19, 22, 27}, 0.09, 1.0, 3.0), 0.18, 0.8);
        save("winCrown.wav", b);
    }
    {
        Buffer b = arpeggio({-2, 2, 5, 10}, 0.12, 1.2, 2.5);
        // The chord enters at 0.5 s, after the last single note has started at 0.36 s.
        mixIn(b, arpeggio({10, 14, 17, 22}, 0.0, 1.3, 2.2), 0.5, 0.9);
        save("winTrophy.wav", b);
    }
    save("crownOnCalendar.wav", bell(note(22), 0.6, 4.0), 0.6);
    save("crownOnProgress.wav", bell(note(27), 0.45, 5.0), 0.6);
    save("trophyOnProgress.wav", arpeggio({15, 22}, 0.1, 0.55, 4.5), 0.6);
    {
        Buffer b = silence(0.8);
        double phase = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Climbs from 400 to 1100 Hz, with the phase summed as in blip().
            phase += 2 * M_PI * (400 + 700 * t / 0.8) / kRate;
            // Fades in over 50 ms and out over the last 100 ms, reaching zero at 0.8 s. The 0.8
            // here and above must match the buffer length.
            const double env = std::min(1.0, t / 0.05) * (t > 0.7 ? (0.8 - t) / 0.1 : 1.0);
            // The octave reuses the same phase and so stays locked to the tone. The last factor
            // swings the level between 0.2 and 1.0 about 9.5 times a second.
            b[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * env * (0.6 + 0.4 * std::sin(t * 60));
        }
        save("progressBar.wav", b, 0.45);
    }
}

}  // namespace tw::assets
