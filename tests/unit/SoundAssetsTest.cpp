/*
 * Checks generated sound files on disk against what a player should hear. A small WAV reader
 * decodes mono 16-bit samples to doubles, and the first test measures length, peak, loudness and
 * both ends of the named effects from them. The second test leaves decoding to the engine: it asks
 * only for the length of the spoken ball numbers and of their longer calls, and is skipped when a
 * language's directory is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace fs = std::filesystem;

namespace {

// The generated sounds sit beside the game's executable.
fs::path SoundsDir() { return fs::path(BINGO_BINARY).parent_path() / "sounds"; }

struct Pcm {
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::vector<double> samples;  // -1..1
    // Counts samples of one channel, which fits because ReadPcm fills samples for mono sound only.
    // A rate of 0 gives 0 rather than a division by zero.
    double Seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

// Walks the RIFF chunks and returns true at the data chunk. The fmt chunk has to come first: until
// it is read, bits and channels are 0 and the data would be left undecoded. An unreadable file
// gives an empty buffer and so false.
bool ReadPcm(const fs::path& path, Pcm& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The top byte is widened to unsigned before the shift, since a byte of 128 or more would
    // reach an int's sign bit. The bytes 44 AC 00 00 (hex) give 44100.
    auto le32 = [&](size_t i) { return uint32_t(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t(b[i + 3]) << 24); };
    auto le16 = [&](size_t i) { return uint16_t(b[i] | b[i + 1] << 8); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    for (size_t i = 12; i + 8 <= b.size();) {
        const uint32_t size = le32(i + 4);
        if (std::memcmp(&b[i], "fmt ", 4) == 0) {
            out.channels = le16(i + 10);
            out.rate = le32(i + 12);
            out.bits = le16(i + 22);
        } else if (std::memcmp(&b[i], "data", 4) == 0) {
            if (out.bits != 16 || out.channels != 1) return true;  // reported by the caller
            // A size larger than the file is cut to the bytes really read, and the loop below
            // drops an odd last byte.
            const size_t end = std::min<size_t>(b.size(), i + 8 + size);
            for (size_t k = i + 8; k + 1 < end; k += 2) out.samples.push_back(int16_t(le16(k)) / 32768.0);
            return true;
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size, so a chunk
        // of size 5 moves i by 14.
        i += 8 + size + (size & 1);
    }
    return false;
}

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down: for 200
// values and p = 0.99, 0.99 * 199 = 197.01 picks index 197.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[size_t(p * double(v.size() - 1))];
}

}  // namespace

// What a player hears from every effect: the right format, audible without clipping,
// one-shots that start and end without a click, loops with no seam.
TEST(GeneratedSounds, EveryEffectIsCleanAndLoopsAreSeamless) {
    struct Case {
        const char* name;
        bool loops;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"click", false, 0.03, 0.3},        {"cell_click", false, 0.05, 0.5},  {"win", false, 0.6, 3},
        {"spin", true, 0.2, 2},             {"ready_go", false, 0.8, 3},       {"game_over", false, 0.8, 3},
        {"extra_add", false, 0.15, 1.5},    {"extra_mul", false, 0.15, 1.5},   {"extra_close", false, 0.15, 1.5},
        {"lucky_slot", false, 0.3, 2},      {"fill_completed", false, 0.3, 2}, {"music", true, 20, 30},
        {"wrong_tap", false, 0.08, 0.4},    {"coins_arrive", false, 0.1, 0.6}, {"chest_flip", false, 0.15, 0.8},
        {"multiplier_landed", false, 0.3, 1.5}, {"rewards_summary", false, 0.6, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = SoundsDir() / (std::string(c.name) + ".wav");
        Pcm pcm;
        ASSERT_TRUE(ReadPcm(path, pcm)) << path;
        EXPECT_EQ(pcm.rate, 44100u);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.bits, 16);
        EXPECT_GE(pcm.Seconds(), c.minSeconds);
        EXPECT_LE(pcm.Seconds(), c.maxSeconds);
        ASSERT_GT(pcm.samples.size(), 100u);

        double peak = 0;
        for (double s : pcm.samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.2) << "audible";
        EXPECT_LT(peak, 0.99) << "no clipping";

        std::vector<double> jumps;
        for (size_t i = 1; i < pcm.samples.size(); ++i) jumps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - 1]));
        if (c.loops) {
            // When a loop wraps, the last sample is followed by the first, so this step must fit
            // among the sound's own steps. The 0.002 floor keeps very quiet steps from making the
            // limit too strict.
            const double seam = std::abs(pcm.samples.front() - pcm.samples.back());
            EXPECT_LE(seam, std::max(Percentile(jumps, 0.99), 0.002)) << "the loop point is no louder than the sound itself";
        } else {
            EXPECT_LT(std::abs(pcm.samples.front()), 0.05) << "starts without a click";
            const size_t tail = pcm.rate / 200;  // the last 5 ms
            double end = 0;
            for (size_t i = pcm.samples.size() - tail; i < pcm.samples.size(); ++i) end = std::max(end, std::abs(pcm.samples[i]));
            EXPECT_LT(end, 0.05) << "fades out without a click";
            // The very last sample has a tighter limit than the tail: 0.002 allows 16-bit values
            // up to 65.
            EXPECT_LT(std::abs(pcm.samples.back()), 0.002);
        }
    }

    // The music sits softly under the effects.
    Pcm music;
    ASSERT_TRUE(ReadPcm(SoundsDir() / "music.wav", music));
    double sum = 0, peak = 0;
    for (double s : music.samples) sum += s * s, peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 0.6);
    EXPECT_LT(std::sqrt(sum / double(music.samples.size())), 0.2);
}

TEST(GeneratedSounds, BallNumbersAreSpokenAndCalledWithTheirLetterInEveryLanguage) {
    for (const char* locale : {"en", "ru"}) {
        const fs::path dir = SoundsDir() / locale;
        // The skip ends the whole test, so when the first language is absent the second is not
        // looked at.
        if (!fs::is_directory(dir)) GTEST_SKIP() << "spoken numbers were not generated (no espeak-ng at build time)";
        for (int n = 1; n <= 75; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "%02d.wav", n);
            const float length = engine::ReadSoundFileLength((dir / name).string());
            EXPECT_GT(length, 0.2f) << locale << "/" << name;
            EXPECT_LT(length, 3.0f) << locale << "/" << name << ": a ball is drawn every few seconds";
            // The call with the column letter says a little more than the number alone.
            const std::string call = "call_" + std::string(name);
            const float callLength = engine::ReadSoundFileLength((dir / call).string());
            EXPECT_GT(callLength, length) << locale << "/" << call;
            EXPECT_LT(callLength, 3.5f) << locale << "/" << call;
        }
    }
}
