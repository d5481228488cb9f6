#include "prng.h"

Prng::Prng(std::uint64_t seed)
    : m_state(seed)
{
}

std::uint64_t Prng::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint32_t Prng::below(std::uint32_t bound)
{
    // Scale the top 32 bits instead of taking a remainder: no modulo bias.
    return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
}
