#pragma once

#include <cstdint>
#include <cstring>

namespace Ulvo::LumoraShaderInterface {

// Whether two floats lie within 8 units in the last place of each other. Each bit pattern, read as a signed
// 32-bit integer, is placed on one integer line on which patterns sort as their floats do: a negative pattern
// p goes to 2^31 - p (modulo 2^32), so -0 and +0 meet at 0 and the smallest floats of either sign are
// neighbours. The difference is taken modulo 2^32; -2^31, which has no magnitude in 32 bits, counts as
// unequal.
inline bool almostEqualUlps(float a, float b)
{
    constexpr std::int64_t kMaxUlps = 8;
    const auto onLine = [](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return (bits & 0x80000000u) != 0 ? 0x80000000u - bits : bits;
    };
    const std::uint32_t wrapped = onLine(a) - onLine(b);
    if (wrapped == 0x80000000u) return false;
    const std::int64_t difference =
        wrapped < 0x80000000u ? std::int64_t(wrapped) : std::int64_t(wrapped) - (std::int64_t(1) << 32);
    return difference <= kMaxUlps && difference >= -kMaxUlps;
}

} // namespace Ulvo::LumoraShaderInterface
