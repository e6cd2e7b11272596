// Pseudo-random numbers that replay exactly on every machine: one shared generator for
// the platform and any number of per-object generators, all derived from a master seed.
#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <string>

namespace engine {

// xoshiro256** seeded through splitmix64; ranges are reduced without bias, so a seed
// gives the same numbers on every compiler and machine.
class Random {
public:
    // Takes the next seed of the master sequence: with the same master seed, the n-th
    // generator created in a run draws the same numbers every time.
    Random();
    explicit Random(uint64_t seed);

    // Uniform integer with a <= v < b; when b <= a the result is a.
    int Next(int a, int b);
    // Uniform integer with 0 <= v < b; when b <= 0 the result is 0.
    int Next(int b);
    // Uniform in [0, 1).
    double NextDouble();
    // Uniform float between a and b, both ends included (the ends may be given in any order).
    float Range(float a, float b);
    uint64_t NextU64();

    // The platform's shared generator.
    static Random& Shared();
    // Restarts the derived-seed sequence from `seed` and reseeds the shared generator,
    // so the rest of the run replays.
    static void SetMasterSeed(uint64_t seed);
    static uint64_t MasterSeed();

private:
    std::array<uint64_t, 4> _s{};
};

// A version-4 GUID drawn from the shared generator; ordered by its bytes.
struct Guid {
    std::array<uint8_t, 16> bytes{};

    static Guid NewGuid();
    auto operator<=>(const Guid&) const = default;
    // Lower-case 8-4-4-4-12 hexadecimal form.
    std::string ToString() const;
};

}  // namespace engine
