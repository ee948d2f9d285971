// Synthesised sounds: wooden knocks for the pieces, plucked strings (Karplus-Strong) on a
// pentatonic scale for the tunes, a gong for the decisive moments. All deterministic.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/Assets.h"

namespace assetgen {
namespace {

using Track = std::vector<float>;
constexpr size_t kFadeSamples = 96;  // about 2 ms

Track silence(int rate, double seconds) { return Track(size_t(rate * seconds), 0.0f); }

void normalize(Track& t, double peak) {
    float m = 0;
    for (float s : t) m = std::max(m, std::fabs(s));
    if (m > 0)
        for (float& s : t) s = float(s * peak / m);
}

// A damped sine with an attack; optional downward pitch glide (drums, knocks).
void tone(Track& t, int rate, double start, double dur, double freq, double amp, double attack, double decay,
          double glide = 0.0) {
    size_t s0 = size_t(start * rate), n = size_t(dur * rate);
    double phase = 0;
    for (size_t i = 0; i < n && s0 + i < t.size(); ++i) {
        double x = double(i) / rate;
        double env = (x < attack ? x / attack : 1.0) * std::exp(-(x - std::min(x, attack)) / decay);
        double f = freq * (1.0 + glide * std::exp(-x / 0.03));
        phase += 2 * M_PI * f / rate;
        t[s0 + i] += float(amp * env * std::sin(phase));
    }
}

// Band-limited-ish noise burst: white noise through a one-pole low-pass, with a decay.
void noise(Track& t, int rate, double start, double dur, double amp, double decay, double cutoff, uint64_t seed) {
    Rng rng(seed);
    size_t s0 = size_t(start * rate), n = size_t(dur * rate);
    double a = std::exp(-2 * M_PI * cutoff / rate), y = 0, prev = 0;
    for (size_t i = 0; i < n && s0 + i < t.size(); ++i) {
        double x = double(i) / rate;
        double w = rng.range(-1, 1);
        y = (1 - a) * w + a * y;
        double hp = y - prev;  // remove the rumble
        prev = y;
        t[s0 + i] += float(amp * std::exp(-x / decay) * (y * 0.6 + hp * 2.0));
    }
}

// Plucked string: a noise-filled delay line, averaged as it circulates.
void pluck(Track& t, int rate, double start, double freq, double amp, double dur, uint64_t seed,
           double brightness = 0.5) {
    Rng rng(seed);
    size_t period = std::max<size_t>(2, size_t(rate / freq + 0.5));
    std::vector<double> line(period);
    double lp = 0;
    for (auto& v : line) {
        lp = lp * (1 - brightness) + rng.range(-1, 1) * brightness;
        v = lp;
    }
    size_t s0 = size_t(start * rate), n = size_t(dur * rate);
    double damping = 0.996;
    for (size_t i = 0; i < n && s0 + i < t.size(); ++i) {
        size_t k = i % period;
        double v = line[k];
        double nextV = line[(k + 1) % period];
        line[k] = (v * 0.5 + nextV * 0.5) * damping;
        double fadeOut = i + rate / 50 > n ? double(n - i) / (rate / 50.0) : 1.0;  // no click at the cut
        t[s0 + i] += float(amp * v * fadeOut);
    }
}

// Wood on wood: a short pitched thump with a bright click on top.
void knock(Track& t, int rate, double start, double amp, double pitch, uint64_t seed) {
    tone(t, rate, start, 0.25, pitch, amp, 0.001, 0.035, 0.6);
    tone(t, rate, start, 0.12, pitch * 2.76, amp * 0.45, 0.0005, 0.018);
    tone(t, rate, start, 0.3, pitch * 0.5, amp * 0.5, 0.002, 0.05);
    noise(t, rate, start, 0.05, amp * 0.5, 0.006, 5000, seed);
}

// A gong: inharmonic partials, slow bloom and long decay.
void gong(Track& t, int rate, double start, double freq, double amp, double dur) {
    const double ratios[] = {1.0, 1.47, 2.09, 2.56, 3.39, 4.1};
    const double amps[] = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
    for (int i = 0; i < 6; ++i)
        tone(t, rate, start, dur, freq * ratios[i], amp * amps[i], 0.01 + 0.01 * i, dur / (1.5 + i * 0.6), 0.02);
    noise(t, rate, start, 0.15, amp * 0.25, 0.03, 1500, 99);
}

// Pentatonic notes on D: degrees 0..4 in an octave (D E F# A B), octave shifts by 5.
double note(int degree) {
    static const double base[] = {146.83, 164.81, 185.00, 220.00, 246.94};
    int oct = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
    int d = degree - oct * 5;
    return base[d] * std::pow(2.0, oct);
}

// Renders a melody loop so that its end flows into its start: the tails past the end are added
// back onto the beginning.
Track loop(int rate, double seconds, const std::function<void(Track&)>& render) {
    Track t = silence(rate, seconds + 3.0);
    render(t);
    size_t n = size_t(seconds * rate);
    for (size_t i = n; i < t.size(); ++i) t[i - n] += t[i];
    t.resize(n);
    return t;
}

struct Note {
    int degree;  // pentatonic degree (see note())
    double beats;
};

void melody(Track& t, int rate, double start, double beat, const std::vector<Note>& notes, double amp, uint64_t seed) {
    double at = start;
    for (const auto& n : notes) {
        if (n.degree > -100) pluck(t, rate, at, note(n.degree), amp, std::max(1.2, n.beats * beat + 0.8), seed++, 0.6);
        at += n.beats * beat;
    }
}

Track music(int rate) {
    const double beat = 60.0 / 80.0;
    const double bars = 8, seconds = bars * 4 * beat;
    return loop(rate, seconds, [&](Track& t) {
        // Melody over two phrases, the second answering the first.
        const int R = -1000;  // rest
        std::vector<Note> tune = {
            {10, 1},   {12, 0.5}, {13, 0.5}, {12, 1}, {10, 1},   {8, 1.5}, {7, 0.5},  {8, 2},    {10, 1},  {8, 0.5},
            {7, 0.5},  {5, 1},    {7, 1},    {8, 3},  {R, 1},    {12, 1},  {13, 0.5}, {15, 0.5}, {13, 1},  {12, 1},
            {10, 1.5}, {12, 0.5}, {10, 2},   {8, 1},  {10, 0.5}, {8, 0.5}, {7, 1},    {8, 0.5},  {7, 0.5}, {5, 4},
        };
        melody(t, rate, 0.01, beat, tune, 0.55, 1000);
        // Bass: root and fifth on the bar lines, softly.
        const int bass[] = {0, 3, 2, 0, 0, 3, 1, 0};
        for (int b = 0; b < int(bars); ++b) {
            pluck(t, rate, b * 4 * beat + 0.01, note(bass[b]) / 2, 0.35, 4 * beat + 1.0, 2000 + b, 0.3);
            pluck(t, rate, (b * 4 + 2) * beat, note(bass[b] + 3) / 2, 0.22, 2 * beat + 1.0, 3000 + b, 0.3);
        }
        // Light accompaniment: broken chords on the off beats.
        for (int b = 0; b < int(bars); ++b)
            for (int k = 0; k < 4; ++k)
                pluck(t, rate, (b * 4 + k + 0.5) * beat, note(5 + (bass[b] + k * 2) % 5 + (k == 3 ? 5 : 0)), 0.12, 1.2,
                      4000 + b * 4 + k, 0.4);
    });
}

// A brighter, quicker loop for the casual games: plucks over a soft pulse.
Track casualMusic(int rate) {
    const double beat = 60.0 / 112.0;
    const int bars = 8;
    return loop(rate, bars * 4 * beat, [&](Track& t) {
        const int R = -1000;
        std::vector<Note> tune = {
            {12, 0.5}, {13, 0.5}, {15, 1},   {13, 0.5}, {12, 0.5}, {10, 1},   {12, 1},   {8, 1},
            {10, 2},   {12, 0.5}, {13, 0.5}, {15, 1},   {17, 1},   {15, 0.5}, {13, 0.5}, {12, 3},
            {R, 1},    {10, 0.5}, {12, 0.5}, {13, 1},   {12, 0.5}, {10, 0.5}, {8, 1},    {10, 1},
            {7, 1},    {8, 2},    {10, 0.5}, {8, 0.5},  {7, 1},    {5, 1},    {7, 1},    {8, 4},
        };
        melody(t, rate, 0.01, beat, tune, 0.5, 7000);
        for (int b = 0; b < bars * 4; ++b) {
            const int chord[] = {0, 3, 1, 0, 2, 3, 1, 0};
            pluck(t, rate, b * beat + 0.01, note(chord[b / 4]) / 2, b % 2 ? 0.18 : 0.3, beat + 0.6, 8000 + b, 0.35);
            tone(t, rate, b * beat + beat / 2 + 0.01, 0.08, 3000, 0.05, 0.001, 0.01);  // a light tick
        }
    });
}

Track showcaseMusic(int rate) {
    const double beat = 0.5;
    return loop(rate, 16 * beat, [&](Track& t) {
        std::vector<Note> tune = {{5, 1}, {7, 1},  {8, 1},  {10, 1}, {8, 2}, {7, 2},
                                  {8, 1}, {10, 1}, {12, 1}, {10, 1}, {8, 4}};
        melody(t, rate, 0.01, beat, tune, 0.5, 500);
        for (int b = 0; b < 4; ++b)
            pluck(t, rate, b * 4 * beat + 0.01, note(b % 2 ? 3 : 0) / 2, 0.3, 2.5, 600 + b, 0.3);
    });
}

// Effects: normalised, with a few milliseconds of fade at both ends so they never click.
Track finish(Track t, double peak = 0.85) {
    normalize(t, peak);
    const size_t in = kFadeSamples, out = kFadeSamples * 3;
    for (size_t i = 0; i < in && i < t.size(); ++i) t[i] *= float(i) / in;
    for (size_t i = 0; i < out && i < t.size(); ++i) t[t.size() - 1 - i] *= float(i) / out;
    return t;
}

// Loops are only normalised: a fade would dent the seam.
Track finishLoop(Track t, double peak) {
    normalize(t, peak);
    return t;
}

}  // namespace

void addSounds(std::vector<Sound>& out) {
    // Interface clicks
    out.push_back({"sound/click.wav", [](int r) {
                       Track t = silence(r, 0.12);
                       tone(t, r, 0, 0.1, 1800, 0.6, 0.0005, 0.012);
                       tone(t, r, 0, 0.1, 900, 0.4, 0.0005, 0.02);
                       noise(t, r, 0, 0.02, 0.2, 0.003, 6000, 1);
                       return finish(t, 0.6);
                   }});
    out.push_back({"sound/effect/btndown.wav", [](int r) {
                       Track t = silence(r, 0.15);
                       knock(t, r, 0, 0.6, 1200, 2);
                       return finish(t, 0.6);
                   }});
    // Pieces
    out.push_back({"sound/effect/go.wav", [](int r) {
                       Track t = silence(r, 0.35);
                       knock(t, r, 0, 1.0, 520, 3);
                       return finish(t);
                   }});
    out.push_back({"sound/effect/eat.mp3", [](int r) {
                       Track t = silence(r, 0.55);
                       noise(t, r, 0, 0.12, 0.35, 0.04, 2500, 4);  // the sweep of the capturing piece
                       knock(t, r, 0.06, 1.0, 700, 5);
                       knock(t, r, 0.13, 0.8, 430, 6);
                       return finish(t);
                   }});
    out.push_back({"sound/effect/danger.mp3", [](int r) {
                       Track t = silence(r, 1.1);
                       tone(t, r, 0, 0.4, 110, 0.9, 0.002, 0.12, 0.8);  // drum
                       tone(t, r, 0.18, 0.4, 110, 0.8, 0.002, 0.12, 0.8);
                       gong(t, r, 0.18, 392, 0.45, 0.9);
                       return finish(t);
                   }});
    out.push_back({"sound/effect/kill.mp3", [](int r) {
                       Track t = silence(r, 2.4);
                       tone(t, r, 0, 0.6, 80, 1.0, 0.002, 0.2, 0.9);
                       gong(t, r, 0.02, 196, 0.9, 2.3);
                       return finish(t);
                   }});
    // Results
    out.push_back({"sound/effect/gamewin.mp3", [](int r) {
                       Track t = silence(r, 2.6);
                       const int run[] = {5, 7, 8, 10, 12, 13, 15};
                       for (int i = 0; i < 7; ++i) pluck(t, r, i * 0.11, note(run[i]), 0.6, 2.2 - i * 0.1, 10 + i, 0.6);
                       for (int d : {10, 12, 15}) pluck(t, r, 0.85, note(d), 0.5, 1.7, 20 + d, 0.5);
                       gong(t, r, 0.85, 587, 0.15, 1.6);
                       return finish(t);
                   }});
    out.push_back({"sound/effect/gamedraw.mp3", [](int r) {
                       Track t = silence(r, 1.8);
                       pluck(t, r, 0, note(8), 0.6, 1.6, 30, 0.5);
                       pluck(t, r, 0.35, note(8), 0.5, 1.4, 31, 0.5);
                       pluck(t, r, 0.35, note(5), 0.4, 1.4, 32, 0.4);
                       return finish(t);
                   }});
    out.push_back({"sound/effect/gameover.mp3", [](int r) {
                       Track t = silence(r, 2.4);
                       const int run[] = {12, 10, 8, 7, 5};
                       for (int i = 0; i < 5; ++i) pluck(t, r, i * 0.22, note(run[i]), 0.6, 1.8, 40 + i, 0.45);
                       pluck(t, r, 1.1, note(0), 0.5, 1.3, 46, 0.3);
                       return finish(t, 0.8);
                   }});
    // Casual games
    out.push_back({"sounds/broken.mp3", [](int r) {  // a star bursts
                       Track t = silence(r, 0.3);
                       tone(t, r, 0, 0.25, 1320, 0.6, 0.001, 0.05, 0.3);
                       tone(t, r, 0, 0.25, 1980, 0.3, 0.001, 0.03);
                       noise(t, r, 0, 0.1, 0.4, 0.02, 7000, 50);
                       return finish(t, 0.7);
                   }});
    out.push_back({"sounds/destroy.mp3", [](int r) {  // the hammer
                       Track t = silence(r, 0.45);
                       knock(t, r, 0, 1.0, 300, 51);
                       noise(t, r, 0.02, 0.3, 0.5, 0.08, 3000, 52);
                       return finish(t);
                   }});
    out.push_back({"sounds/tip.wav", [](int r) {
                       Track t = silence(r, 0.35);
                       tone(t, r, 0, 0.3, note(12), 0.6, 0.003, 0.08);
                       tone(t, r, 0.08, 0.25, note(15), 0.5, 0.003, 0.07);
                       return finish(t, 0.6);
                   }});
    out.push_back({"sounds/stageclear.mp3", [](int r) {
                       Track t = silence(r, 1.4);
                       const int run[] = {10, 12, 13, 15};
                       for (int i = 0; i < 4; ++i) tone(t, r, i * 0.09, 0.8, note(run[i]), 0.5, 0.003, 0.25);
                       tone(t, r, 0.36, 1.0, note(17), 0.5, 0.003, 0.4);
                       return finish(t);
                   }});
    out.push_back({"sounds/win.wav", [](int r) {
                       Track t = silence(r, 2.0);
                       const int run[] = {5, 8, 10, 12, 15, 17};
                       for (int i = 0; i < 6; ++i) pluck(t, r, i * 0.1, note(run[i]), 0.6, 1.5, 60 + i, 0.7);
                       for (int d : {12, 15, 17}) tone(t, r, 0.65, 1.3, note(d), 0.25, 0.01, 0.5);
                       return finish(t);
                   }});
    out.push_back({"sounds/gameover.mp3", [](int r) {
                       Track t = silence(r, 1.8);
                       const int run[] = {10, 8, 7, 5};
                       for (int i = 0; i < 4; ++i) tone(t, r, i * 0.25, 0.7, note(run[i]), 0.5, 0.005, 0.3);
                       return finish(t, 0.8);
                   }});
    out.push_back({"sound/s_move.wav", [](int r) {
                       Track t = silence(r, 0.2);
                       tone(t, r, 0, 0.18, 660, 0.6, 0.001, 0.03, 0.4);
                       noise(t, r, 0, 0.03, 0.2, 0.006, 5000, 53);
                       return finish(t, 0.6);
                   }});
    out.push_back({"sound/s_clean_11.mp3", [](int r) {
                       Track t = silence(r, 0.9);
                       noise(t, r, 0, 0.5, 0.35, 0.15, 6000, 54);
                       for (int i = 0; i < 5; ++i) tone(t, r, i * 0.06, 0.5, note(10 + i), 0.4, 0.002, 0.12);
                       return finish(t);
                   }});
    out.push_back({"sound/s_gameover.wav", [](int r) {
                       Track t = silence(r, 1.6);
                       tone(t, r, 0, 1.5, 220, 0.6, 0.01, 0.5, -0.02);
                       tone(t, r, 0.3, 1.2, 196, 0.5, 0.01, 0.5);
                       return finish(t, 0.8);
                   }});
    out.push_back({"sound/m_game_bg.mp3", [](int r) { return finishLoop(casualMusic(r), 0.6); }});

    // Music loops
    out.push_back({"sound/music/music1.mp3", [](int r) { return finishLoop(music(r), 0.7); }});
    out.push_back({"sound/bgm.wav", [](int r) { return finishLoop(showcaseMusic(r), 0.7); }});
}

}  // namespace assetgen
