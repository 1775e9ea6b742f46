// A small random generator of the stage world's own, for what must come out the same each time
// it is made: a tile's scattered objects, the tufts of a grass type. The same seed gives the
// same numbers in every run and on whichever thread draws them; each user holds its own
// generator, so no draw of one changes what another gets (the C library's rand() is one shared,
// unseeded sequence, drawn by the main and the map-reader thread alike).
#pragma once

#include <cstdint>

class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed) : state(seed) {}

    //! The next 32 random bits (splitmix64).
    std::uint32_t Next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return (std::uint32_t)((z ^ (z >> 31)) >> 32);
    }
    //! A value in [0, 1), in steps of 2^-24.
    float Unit() { return (float)(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    std::uint64_t state;
};

//! A seed that depends on seed and on value, so that neighbouring values give unrelated seeds.
inline std::uint64_t MixSeed(std::uint64_t seed, std::uint64_t value)
{
    SeededRandom r(seed ^ (value * 0xff51afd7ed558ccdull));
    return ((std::uint64_t)r.Next() << 32) | r.Next();
}

//! A seed from a text (FNV-1a), such as a stage's file name; null gives the seed of "".
inline std::uint64_t TextSeed(const char* text)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char* p = text ? text : ""; *p; ++p)
        h = (h ^ (unsigned char)*p) * 0x100000001b3ull;
    return h;
}
