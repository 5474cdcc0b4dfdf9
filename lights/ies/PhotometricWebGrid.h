#pragma once

#include "lights/ies/IESData.h"

#include <vector>

namespace Ulvo::LumoraShaderInterface {

// The regular grid over the sphere onto which a web is resampled: `vertical` samples from pole to pole,
// `horizontal` samples round the full circle.
struct WebGrid {
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxTexels = 1LL << 22;

    int vertical = 0;   // N
    int horizontal = 0; // M
};

enum class WebGridCheck { Sized, BadAngles, BadCandela, TooLarge };

// Checks the record's arrays (finite, strictly ascending angles; finite candela values) and sizes the grid
// at about twice the file's angular resolution. The record must hold its angles and candela table.
WebGridCheck sizeWebGrid(const IESData& record, WebGrid& grid);

// The normalised map of a sized grid: sample (i, j) at element j * N + i, candela values over the record's
// maxCandela, never below 0.
void resampleWeb(const IESData& record, const WebGrid& grid, std::vector<float>& map);

// The marginal table over the vertical samples and the conditional tables over the horizontal ones (laid
// out as the map), with the row sums and their total on the way.
void buildWebTables(const std::vector<float>& map, const WebGrid& grid, std::vector<float>& rowSums,
                    float& cdfTotal, std::vector<float>& thetaCDF, std::vector<float>& phiCDF);

} // namespace Ulvo::LumoraShaderInterface
