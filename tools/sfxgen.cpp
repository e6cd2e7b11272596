// Synthesizes the game's sound effects and its background music loop as 16-bit mono
// 44.1 kHz WAV files. Deterministic: the same program always writes the same bytes.
//
//   sfxgen OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Small seeded generator so noise is the same on every build.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : _state(seed) {}
    double Next() {  // uniform in [-1, 1)
        _state = _state * 1664525u + 1013904223u;
        return (_state >> 8) / double(1u << 23) - 1.0;
    }
    int Below(int n) {
        _state = _state * 1664525u + 1013904223u;
        return int((_state >> 8) % uint32_t(n));
    }

private:
    uint32_t _state;
};

enum class Wave { Sine, Triangle, Soft, Bell, Square };

double Oscillator(Wave wave, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2 * kPi * p);
        case Wave::Triangle: return 1.0 - 4.0 * std::abs(p - 0.5);
        case Wave::Soft:  // warm: fundamental with a little second and third harmonic
            return 0.8 * std::sin(2 * kPi * p) + 0.15 * std::sin(4 * kPi * p) + 0.05 * std::sin(6 * kPi * p);
        case Wave::Bell:  // bright: strong upper partials
            return 0.6 * std::sin(2 * kPi * p) + 0.25 * std::sin(4 * kPi * p) + 0.15 * std::sin(6 * kPi * p + 0.3);
        case Wave::Square: {  // band-limited to a few odd harmonics so it never buzzes
            double s = 0;
            for (int h = 1; h <= 7; h += 2) s += std::sin(2 * kPi * p * h) / h;
            return s * 0.9;
        }
    }
    return 0;
}

// A mono buffer. Circular buffers wrap what rings past the end onto the start, so a
// looping sound has no seam.
struct Buffer {
    std::vector<double> samples;
    bool circular = false;

    explicit Buffer(double seconds, bool loop = false)
        : samples(size_t(std::llround(seconds * kRate)), 0.0), circular(loop) {}
    size_t Size() const { return samples.size(); }
    void Add(long long index, double v) {
        const long long n = (long long)samples.size();
        if (circular) index = ((index % n) + n) % n;
        else if (index < 0 || index >= n) return;
        samples[size_t(index)] += v;
    }
};

struct Note {
    double start = 0;     // seconds
    double length = 0.2;  // seconds until release starts
    double freq = 440;    // Hz at the start
    double freqEnd = 0;   // Hz at the end of `length` (0: steady)
    Wave wave = Wave::Sine;
    double amp = 0.3;
    double attack = 0.005;
    double decay = 0;      // exponential decay time constant while held (0: none)
    double release = 0.05;
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    double tremoloHz = 0, tremoloDepth = 0;
    double detuneCents = 0;  // a second voice detuned by this much (0: none)
};

void Render(Buffer& buf, const Note& n) {
    const double total = n.length + n.release;
    const long long first = std::llround(n.start * kRate);
    const long long count = std::llround(total * kRate);
    double phase = 0, phase2 = 0;
    for (long long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double freq = n.freq;
        if (n.freqEnd > 0) freq = n.freq * std::pow(n.freqEnd / n.freq, std::min(1.0, t / n.length));
        if (n.vibratoDepth > 0) freq *= std::pow(2.0, n.vibratoDepth * std::sin(2 * kPi * n.vibratoHz * t) / 12.0);
        phase += freq / kRate;
        double env = n.attack > 0 ? std::min(1.0, t / n.attack) : 1.0;
        if (n.decay > 0) env *= std::exp(-t / n.decay);
        if (t > n.length) env *= std::max(0.0, 1.0 - (t - n.length) / n.release);
        if (n.tremoloDepth > 0) env *= 1.0 - n.tremoloDepth * 0.5 * (1 - std::cos(2 * kPi * n.tremoloHz * t));
        double v = Oscillator(n.wave, phase);
        if (n.detuneCents != 0) {
            phase2 += freq * std::pow(2.0, n.detuneCents / 1200.0) / kRate;
            v = 0.5 * (v + Oscillator(n.wave, phase2));
        }
        buf.Add(first + i, v * env * n.amp);
    }
}

// Noise burst shaped by a decay and a one-pole filter: `tone` near 1 is bright, near 0 dull.
void RenderNoise(Buffer& buf, Lcg& rng, double start, double length, double amp, double decay, double tone) {
    const long long first = std::llround(start * kRate);
    const long long count = std::llround(length * kRate);
    double low = 0;
    for (long long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double white = rng.Next();
        low += (white - low) * (1.0 - tone);
        const double shaped = white - low;  // high-passed: keeps what the low-pass removed
        const double fadeIn = std::min(1.0, t / 0.0005);
        const double fadeOut = std::min(1.0, double(count - i) / (0.002 * kRate));
        buf.Add(first + i, shaped * amp * std::exp(-t / decay) * fadeIn * fadeOut);
    }
}

void RenderKick(Buffer& buf, double start, double amp) {
    Render(buf, {.start = start, .length = 0.22, .freq = 130, .freqEnd = 48, .wave = Wave::Sine, .amp = amp,
                 .attack = 0.002, .decay = 0.09, .release = 0.03});
}

// Writes 16-bit mono PCM, scaled so the loudest sample reaches `peak` (of full scale).
// One-shot sounds get a very short fade at both ends so they start and stop without a click.
bool WriteWav(const std::filesystem::path& path, Buffer buf, double peak) {
    double loudest = 0;
    for (double s : buf.samples) loudest = std::max(loudest, std::abs(s));
    const double gain = loudest > 0 ? peak / loudest : 0;
    if (!buf.circular) {
        const size_t fade = std::min(buf.Size(), size_t(0.005 * kRate));
        for (size_t i = 0; i < fade; ++i) buf.samples[buf.Size() - 1 - i] *= double(i) / fade;
        const size_t fadeIn = std::min(buf.Size(), size_t(0.001 * kRate));
        for (size_t i = 0; i < fadeIn; ++i) buf.samples[i] *= double(i) / fadeIn;
    }
    std::vector<int16_t> pcm(buf.Size());
    for (size_t i = 0; i < buf.Size(); ++i)
        pcm[i] = int16_t(std::clamp(std::lround(buf.samples[i] * gain * 32767.0), -32767L, 32767L));

    auto le32 = [](std::ofstream& o, uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        o.write(b, 4);
    };
    auto le16 = [](std::ofstream& o, uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        o.write(b, 2);
    };
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write("RIFF", 4);
        le32(o, 36 + dataBytes);
        o.write("WAVEfmt ", 8);
        le32(o, 16);
        le16(o, 1);  // PCM
        le16(o, 1);  // mono
        le32(o, kRate);
        le32(o, kRate * 2);
        le16(o, 2);
        le16(o, 16);
        o.write("data", 4);
        le32(o, dataBytes);
        for (int16_t s : pcm) le16(o, uint16_t(s));
        if (!o) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

// ------------------------------------------------------------------ effects

Buffer Click() {
    Buffer b(0.07);
    Lcg rng(11);
    Render(b, {.start = 0, .length = 0.05, .freq = 1900, .freqEnd = 1400, .wave = Wave::Sine, .amp = 0.6,
               .attack = 0.0005, .decay = 0.012, .release = 0.015});
    Render(b, {.start = 0, .length = 0.03, .freq = 3800, .wave = Wave::Sine, .amp = 0.2, .attack = 0.0005,
               .decay = 0.006, .release = 0.01});
    RenderNoise(b, rng, 0, 0.006, 0.25, 0.002, 0.7);
    return b;
}

Buffer CellClick() {
    Buffer b(0.22);
    Render(b, {.start = 0, .length = 0.14, .freq = 980, .freqEnd = 620, .wave = Wave::Soft, .amp = 0.6,
               .attack = 0.001, .decay = 0.045, .release = 0.06});
    Render(b, {.start = 0, .length = 0.06, .freq = 1960, .wave = Wave::Sine, .amp = 0.15, .attack = 0.001,
               .decay = 0.02, .release = 0.03});
    return b;
}

Buffer Win() {
    Buffer b(1.6);
    const double arp[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i)
        Render(b, {.start = 0.075 * i, .length = 0.5, .freq = MidiToHz(arp[i]), .wave = Wave::Bell, .amp = 0.35,
                   .attack = 0.003, .decay = 0.35, .release = 0.2});
    for (double m : {84.0, 88.0, 91.0})  // closing chord C6 E6 G6, shimmering
        Render(b, {.start = 0.4, .length = 0.8, .freq = MidiToHz(m), .wave = Wave::Bell, .amp = 0.22,
                   .attack = 0.01, .decay = 0.6, .release = 0.35, .vibratoHz = 6, .vibratoDepth = 0.08});
    return b;
}

// Eight ratchet ticks in 0.6 s; every tick dies away before the next, so it loops cleanly.
Buffer Spin() {
    Buffer b(0.6, true);
    Lcg rng(23);
    for (int i = 0; i < 8; ++i) {
        const double t = 0.075 * i;
        const double accent = (i % 2 == 0) ? 1.0 : 0.7;
        RenderNoise(b, rng, t, 0.03, 0.35 * accent, 0.004, 0.85);
        Render(b, {.start = t, .length = 0.02, .freq = i % 2 == 0 ? 2600.0 : 2300.0, .wave = Wave::Sine,
                   .amp = 0.3 * accent, .attack = 0.0005, .decay = 0.005, .release = 0.01});
    }
    return b;
}

Buffer ReadyGo() {
    Buffer b(1.7);
    // "Ready": two rising blips; "Go": a bright chord with a lift.
    Render(b, {.start = 0.0, .length = 0.14, .freq = MidiToHz(74), .wave = Wave::Square, .amp = 0.22,
               .attack = 0.005, .decay = 0.2, .release = 0.06});
    Render(b, {.start = 0.45, .length = 0.14, .freq = MidiToHz(79), .wave = Wave::Square, .amp = 0.22,
               .attack = 0.005, .decay = 0.2, .release = 0.06});
    for (double m : {79.0, 83.0, 86.0, 91.0})
        Render(b, {.start = 0.9, .length = 0.45, .freq = MidiToHz(m - 0.5), .freqEnd = MidiToHz(m), .wave = Wave::Bell,
                   .amp = 0.18, .attack = 0.01, .decay = 0.5, .release = 0.3});
    return b;
}

Buffer GameOver() {
    Buffer b(2.0);
    // A friendly falling phrase ending on a warm major chord (the game ended, not lost).
    const double phrase[] = {79, 76, 72, 74};
    for (int i = 0; i < 4; ++i)
        Render(b, {.start = 0.2 * i, .length = 0.18, .freq = MidiToHz(phrase[i]), .wave = Wave::Triangle,
                   .amp = 0.3, .attack = 0.005, .decay = 0.3, .release = 0.08});
    for (double m : {60.0, 64.0, 67.0, 72.0})
        Render(b, {.start = 0.8, .length = 0.7, .freq = MidiToHz(m), .wave = Wave::Soft, .amp = 0.16,
                   .attack = 0.02, .decay = 0.8, .release = 0.4, .vibratoHz = 5, .vibratoDepth = 0.06});
    return b;
}

Buffer ExtraAdd() {
    Buffer b(0.45);
    Render(b, {.start = 0, .length = 0.25, .freq = 520, .freqEnd = 1560, .wave = Wave::Soft, .amp = 0.4,
               .attack = 0.005, .decay = 0.25, .release = 0.1});
    for (int i = 0; i < 3; ++i)
        Render(b, {.start = 0.1 + 0.06 * i, .length = 0.08, .freq = MidiToHz(96 + 3 * i), .wave = Wave::Sine,
                   .amp = 0.15, .attack = 0.002, .decay = 0.05, .release = 0.08});
    return b;
}

Buffer ExtraMul() {
    Buffer b(0.6);
    Render(b, {.start = 0, .length = 0.18, .freq = MidiToHz(76), .wave = Wave::Square, .amp = 0.25, .attack = 0.004,
               .decay = 0.3, .release = 0.04, .tremoloHz = 24, .tremoloDepth = 0.4});
    Render(b, {.start = 0.2, .length = 0.25, .freq = MidiToHz(83), .freqEnd = MidiToHz(88), .wave = Wave::Square,
               .amp = 0.25, .attack = 0.004, .decay = 0.3, .release = 0.1, .tremoloHz = 24, .tremoloDepth = 0.4});
    return b;
}

Buffer ExtraClose() {
    Buffer b(0.4);
    Lcg rng(31);
    Render(b, {.start = 0, .length = 0.2, .freq = 180, .freqEnd = 90, .wave = Wave::Sine, .amp = 0.6, .attack = 0.001,
               .decay = 0.07, .release = 0.05});
    RenderNoise(b, rng, 0.0, 0.04, 0.3, 0.008, 0.6);
    Render(b, {.start = 0.07, .length = 0.05, .freq = 3200, .wave = Wave::Bell, .amp = 0.15, .attack = 0.001,
               .decay = 0.02, .release = 0.05});
    return b;
}

Buffer LuckySlot() {
    Buffer b(1.0);
    // Coins: quick high bell pairs.
    const double coin[] = {95, 100, 95, 100, 103};
    for (int i = 0; i < 5; ++i)
        Render(b, {.start = 0.09 * i, .length = 0.3, .freq = MidiToHz(coin[i]), .wave = Wave::Bell, .amp = 0.28,
                   .attack = 0.001, .decay = 0.12, .release = 0.15});
    return b;
}

Buffer FillCompleted() {
    Buffer b(1.1);
    const double arp[] = {72, 76, 79, 84, 79, 84, 88};
    for (int i = 0; i < 7; ++i)
        Render(b, {.start = 0.045 * i, .length = 0.2, .freq = MidiToHz(arp[i]), .wave = Wave::Bell, .amp = 0.25,
                   .attack = 0.002, .decay = 0.18, .release = 0.12});
    for (double m : {84.0, 88.0, 91.0, 96.0})
        Render(b, {.start = 0.33, .length = 0.45, .freq = MidiToHz(m), .wave = Wave::Sine, .amp = 0.12,
                   .attack = 0.04, .decay = 0.4, .release = 0.3, .tremoloHz = 9, .tremoloDepth = 0.3});
    return b;
}

// A soft, low "bonk" for a tap on a number that was not called: short and dull, so it
// tells without scolding.
Buffer WrongTap() {
    Buffer b(0.2);
    Render(b, {.start = 0, .length = 0.09, .freq = 260, .freqEnd = 170, .wave = Wave::Triangle, .amp = 0.5,
               .attack = 0.003, .decay = 0.05, .release = 0.06});
    Render(b, {.start = 0.045, .length = 0.06, .freq = 210, .freqEnd = 150, .wave = Wave::Sine, .amp = 0.3,
               .attack = 0.003, .decay = 0.04, .release = 0.05});
    return b;
}

// Coins landing on the balance: two bright clinks, a little apart.
Buffer CoinsArrive() {
    Buffer b(0.32);
    Lcg rng(41);
    for (int i = 0; i < 2; ++i) {
        const double t = 0.06 * i;
        Render(b, {.start = t, .length = 0.12, .freq = MidiToHz(i == 0 ? 98 : 103), .wave = Wave::Bell, .amp = 0.3,
                   .attack = 0.0008, .decay = 0.05, .release = 0.1});
        RenderNoise(b, rng, t, 0.01, 0.12, 0.003, 0.9);
    }
    return b;
}

// A card turning over: a quick airy swish and a light tap as it lands face up.
Buffer ChestCardFlip() {
    Buffer b(0.36);
    Lcg rng(53);
    const long long count = std::llround(0.2 * kRate);
    double low = 0;
    for (long long i = 0; i < count; ++i) {  // noise whose brightness rises and falls
        const double t = double(i) / kRate, k = t / 0.2;
        const double tone = 0.55 + 0.4 * std::sin(kPi * k);
        const double white = rng.Next();
        low += (white - low) * (1.0 - tone);
        b.Add(i, (white - low) * 0.35 * std::sin(kPi * k));
    }
    Render(b, {.start = 0.19, .length = 0.05, .freq = 1400, .freqEnd = 1000, .wave = Wave::Soft, .amp = 0.45,
               .attack = 0.001, .decay = 0.03, .release = 0.06});
    return b;
}

// The multiplier strip's marker settling on its value: a wooden knock, then a bright "ding".
Buffer MultiplierLanded() {
    Buffer b(0.8);
    Render(b, {.start = 0, .length = 0.05, .freq = 420, .freqEnd = 300, .wave = Wave::Soft, .amp = 0.5, .attack = 0.001,
               .decay = 0.025, .release = 0.03});
    for (double m : {88.0, 95.0})
        Render(b, {.start = 0.06, .length = 0.4, .freq = MidiToHz(m), .wave = Wave::Bell, .amp = 0.3, .attack = 0.002,
                   .decay = 0.25, .release = 0.25, .vibratoHz = 7, .vibratoDepth = 0.05});
    return b;
}

// The rewards summary: a short, warm fanfare that rounds the game off.
Buffer RewardsSummary() {
    Buffer b(1.5);
    const double phrase[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i)
        Render(b, {.start = 0.1 * i, .length = 0.16, .freq = MidiToHz(phrase[i]), .wave = Wave::Square, .amp = 0.16,
                   .attack = 0.004, .decay = 0.25, .release = 0.06});
    for (double m : {72.0, 76.0, 79.0, 84.0})
        Render(b, {.start = 0.42, .length = 0.6, .freq = MidiToHz(m), .wave = Wave::Bell, .amp = 0.17, .attack = 0.01,
                   .decay = 0.55, .release = 0.4, .vibratoHz = 5.5, .vibratoDepth = 0.06});
    return b;
}

// ------------------------------------------------------------------ music

// Twelve bars at 120 beats per minute in C major, 24 s: bass, pad, a light arpeggio, a
// melody and soft drums. Rendered circularly so the last bar flows into the first.
Buffer Music() {
    constexpr double kBeat = 0.5;
    constexpr int kBars = 12;
    Buffer b(kBars * 4 * kBeat, true);
    Lcg rng(20240607);

    struct Chord {
        int root;   // midi, bass octave
        bool minor;
    };
    const Chord chords[kBars] = {{48, false}, {43, false}, {45, true}, {41, false}, {48, false}, {43, false},
                                 {41, false}, {43, false}, {45, true}, {40, true},  {41, false}, {43, false}};
    const int major[] = {0, 4, 7}, minor[] = {0, 3, 7};
    const int scale[] = {0, 2, 4, 5, 7, 9, 11};

    int melody = 76;  // E5
    std::vector<int> pad = {60, 64, 67};
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * 4 * kBeat;
        const Chord& c = chords[bar];
        const int* triad = c.minor ? minor : major;

        // Bass: root on 1 and 3, fifth as a pickup on the "and" of 4.
        Render(b, {.start = t0, .length = 1.3 * kBeat, .freq = MidiToHz(c.root), .wave = Wave::Soft, .amp = 0.3,
                   .attack = 0.005, .decay = 0.6, .release = 0.08});
        Render(b, {.start = t0 + 2 * kBeat, .length = 0.9 * kBeat, .freq = MidiToHz(c.root), .wave = Wave::Soft,
                   .amp = 0.26, .attack = 0.005, .decay = 0.6, .release = 0.08});
        Render(b, {.start = t0 + 3.5 * kBeat, .length = 0.4 * kBeat, .freq = MidiToHz(c.root + 7), .wave = Wave::Soft,
                   .amp = 0.2, .attack = 0.005, .decay = 0.4, .release = 0.05});

        // Pad: the chord voiced near the previous one, slow attack, gently detuned.
        std::vector<int> voiced;
        for (int k = 0; k < 3; ++k) {
            int note = c.root + 12 + triad[k];
            while (note < pad[k] - 6) note += 12;
            while (note > pad[k] + 6) note -= 12;
            voiced.push_back(note);
        }
        pad = voiced;
        for (int note : voiced)
            Render(b, {.start = t0, .length = 4 * kBeat - 0.1, .freq = MidiToHz(note), .wave = Wave::Sine, .amp = 0.07,
                       .attack = 0.35, .decay = 0, .release = 0.45, .detuneCents = 6});

        // Arpeggio: eighth notes over the chord, very soft.
        for (int e = 0; e < 8; ++e) {
            const int note = c.root + 24 + triad[(e % 4 == 3) ? 1 : e % 3] + (e >= 4 ? 12 : 0);
            Render(b, {.start = t0 + e * kBeat / 2, .length = 0.1, .freq = MidiToHz(note), .wave = Wave::Triangle,
                       .amp = 0.035, .attack = 0.003, .decay = 0.12, .release = 0.1});
        }

        // Melody: chord tones on strong beats, scale steps between, in one of a few rhythms.
        static const std::vector<std::vector<double>> rhythms = {
            {1, 0.5, 0.5, 1, 1}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 0.5, 0.5, 1}, {2, 1, 1}};
        const auto& rhythm = rhythms[(bar % 4 == 3) ? 3 : rng.Below(3)];
        double beat = 0;
        for (size_t k = 0; k < rhythm.size(); ++k) {
            const bool strong = std::fmod(beat, 1.0) == 0.0;
            if (strong) {  // nearest chord tone to the previous note
                int best = melody, bestDist = 99;
                for (int oct = 60; oct <= 96; oct += 12)
                    for (int k2 = 0; k2 < 3; ++k2) {
                        const int cand = (c.root % 12) + oct + triad[k2];
                        const int d = std::abs(cand - melody) + (cand == melody ? 2 : 0);
                        if (cand >= 67 && cand <= 86 && d < bestDist) best = cand, bestDist = d;
                    }
                melody = best;
            } else {  // a scale step up or down
                const int dir = rng.Below(2) ? 1 : -1;
                int next = melody + dir;
                while (std::find(std::begin(scale), std::end(scale), ((next % 12) + 12) % 12) == std::end(scale))
                    next += dir;
                if (next < 67 || next > 86) next = melody - (next - melody);
                melody = next;
            }
            const double len = rhythm[k] * kBeat;
            Render(b, {.start = t0 + beat * kBeat, .length = len * 0.8, .freq = MidiToHz(melody), .wave = Wave::Triangle,
                       .amp = 0.13, .attack = 0.01, .decay = 1.2, .release = len * 0.3, .vibratoHz = 5.5,
                       .vibratoDepth = len > 0.6 ? 0.1 : 0.0});
            beat += rhythm[k];
        }

        // Drums: kick on 1 and 3, a soft snare on 2 and 4, hats on the off-beats.
        for (int q = 0; q < 4; ++q) {
            const double tq = t0 + q * kBeat;
            if (q % 2 == 0) RenderKick(b, tq, 0.28);
            else RenderNoise(b, rng, tq, 0.18, 0.07, 0.05, 0.5);
            RenderNoise(b, rng, tq + kBeat / 2, 0.05, 0.035, 0.012, 0.95);
        }
    }
    return b;
}

struct Output {
    const char* name;
    std::function<Buffer()> make;
    double peak;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const Output outputs[] = {
        {"click", Click, 0.7},           {"cell_click", CellClick, 0.7},   {"win", Win, 0.85},
        {"spin", Spin, 0.6},             {"ready_go", ReadyGo, 0.8},       {"game_over", GameOver, 0.8},
        {"extra_add", ExtraAdd, 0.75},   {"extra_mul", ExtraMul, 0.75},    {"extra_close", ExtraClose, 0.75},
        {"lucky_slot", LuckySlot, 0.75}, {"fill_completed", FillCompleted, 0.8},
        {"wrong_tap", WrongTap, 0.45},  // soft: a mistake is no event
        {"coins_arrive", CoinsArrive, 0.6}, {"chest_flip", ChestCardFlip, 0.65},
        {"multiplier_landed", MultiplierLanded, 0.75}, {"rewards_summary", RewardsSummary, 0.75},
        {"music", Music, 0.5},  // soft: the music sits under every effect
    };
    int failed = 0;
    for (const auto& out : outputs) {
        const auto path = dir / (std::string(out.name) + ".wav");
        if (!WriteWav(path, out.make(), out.peak)) {
            std::fprintf(stderr, "sfxgen: could not write %s\n", path.string().c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
