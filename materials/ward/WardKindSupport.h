#pragma once

#include "UlvoLumoraShaderInterface/Parameter.h"

#include "halvard/units.h"

#include <cstddef>

namespace Ulvo::LumoraShaderInterface {

class AShader;

// One metre expressed in the interface's scene unit. A conversion that fails, or one that yields 0 or a
// value that is not finite, gives 1, so that lengths divided by it stay finite.
float sceneLengthOfOneMetre(const AShader& material);
// The same in double, for products that must be rounded to float only once.
double sceneLengthOfOneMetreInDouble(const AShader& material);

// One scene unit expressed in metres, with the same fallback to 1.
float metresInOneSceneUnit(const AShader& material);
// One scene unit expressed in the given length unit, with the same fallback to 1.
float oneSceneUnitIn(const AShader& material, halvard::platform::data::units::tUnit unit);

// A usable length from a converted one: the value itself when finite and not 0 as a float, else 1.
float usableLength(double converted);
double usableLengthInDouble(double converted);

// value / divisor, or value itself where the quotient is not finite (a divisor of 0 among them), so that
// no infinity or NaN reaches the shader.
float divideOrKeep(float value, float divisor);

// The row of a table for an index read from an asset; null for an index outside the table, so the values
// the row would have set stay as they are.
template <typename Row, std::size_t N> const Row* tableRow(const Row (&table)[N], int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return &table[index];
}

} // namespace Ulvo::LumoraShaderInterface
