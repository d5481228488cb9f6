#pragma once

#include <cstdint>

// SplitMix64: small, integer-only and the same on every compiler, so a
// seed always gives the same picture.
class Prng
{
public:
    explicit Prng(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [0, bound); bound must be below 2^32.
    std::uint32_t below(std::uint32_t bound);

private:
    std::uint64_t m_state;
};
