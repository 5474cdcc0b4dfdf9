#pragma once

#include <cstdint>

namespace Ulvo::LumoraShaderInterface {

// The noise generator that every Ward material of the process shares for its procedure mode 2. No lock:
// Ward updates run on one thread at a time.
namespace WardNoise {

// The generator's state before the next draw; 34147 when the library is loaded.
std::uint32_t state();
// Advances the state and yields a whole number from 0 to 32767, as a float (not scaled to 0..1).
float draw();

} // namespace WardNoise

} // namespace Ulvo::LumoraShaderInterface
