/*
 * Checks almostEqualUlps at the edges of its tolerance of 8 steps between neighbouring floats.
 * Cases are given as bit patterns, because decimal literals could not place two values an exact
 * number of steps apart, and each pair is compared in both orders.
 */
#include "core/AlmostEqualUlps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using Ulvo::LumoraShaderInterface::almostEqualUlps;

// Copying the bytes keeps the pattern exactly, NaNs included, where a numeric cast would convert
// the value.
float fromBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(AlmostEqualUlps, EdgesOfTheComparison)
{
    struct Case {
        const char* name;
        std::uint32_t a;
        std::uint32_t b;
        bool equal;
    };
    // Adding 1 to the pattern of a finite float moves it one step away from zero, for either sign.
    // Across zero the distances add up: 0x80000004 and 0x00000004 lie at -4 and 4, so 8 apart and
    // equal.
    const std::uint32_t one = bitsOf(1.0f);
    const std::uint32_t minusOne = bitsOf(-1.0f);
    const Case kCases[] = {
        {"same value", one, one, true},
        {"8 ulps above", one, one + 8, true},
        {"9 ulps above", one, one + 9, false},
        {"8 ulps below", one, one - 8, true},
        {"9 ulps below", one, one - 9, false},
        {"negative, 8 ulps away from zero", minusOne, minusOne + 8, true},
        {"negative, 9 ulps away from zero", minusOne, minusOne + 9, false},
        {"negative, 8 ulps towards zero", minusOne, minusOne - 8, true},
        {"-1 and 1", minusOne, one, false},
        {"-0 and +0", 0x80000000u, 0u, true},
        {"smallest negative and positive subnormals", 0x80000004u, 0x00000004u, true},
        {"subnormals of both signs 9 ulps apart", 0x80000005u, 0x00000004u, false},
        // -denorm_min lies at -1 and the largest positive NaN pattern at 2^31 - 1: a difference of -2^31.
        {"difference of -2^31", 0x80000001u, 0x7FFFFFFFu, false},
        // Taken modulo 2^32, the NaN patterns at either end of the line are 3 apart.
        {"difference wraps around", 0x7FFFFFFFu, 0xFFFFFFFEu, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(almostEqualUlps(fromBits(c.a), fromBits(c.b)), c.equal);
        EXPECT_EQ(almostEqualUlps(fromBits(c.b), fromBits(c.a)), c.equal) << "symmetric";
    }
}

} // namespace
