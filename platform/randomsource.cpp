#include "randomsource.h"

double FixedSeedRandom::next()
{
    m_state += 0x9e37'79b9'7f4a'7c15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11ebULL;
    z ^= z >> 31;
    // The top 53 bits fill a double's mantissa exactly: k / 2^53 < 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}
