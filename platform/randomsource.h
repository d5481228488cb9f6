#pragma once

#include <cstdint>

// Where the game's targets and rows come from: the next value of one
// sequence, uniform in [0, 1).
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// SplitMix64 from one fixed seed, never reseeded: the same sequence on every
// compiler and platform, so every run draws the same targets on the same rows.
class FixedSeedRandom final : public RandomSource
{
public:
    static constexpr std::uint64_t kSeed = 0x4855'4e54'2d31'3939ULL;

    explicit FixedSeedRandom(std::uint64_t seed = kSeed)
        : m_state(seed)
    {
    }

    double next() override;

private:
    std::uint64_t m_state;
};
