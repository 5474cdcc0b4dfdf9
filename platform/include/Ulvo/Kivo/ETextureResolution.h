#pragma once

namespace Ulvo::Kivo {

// Which of a bitmap asset's images the host should hand out.
enum ETextureResolution : int {
    eTextureResolutionLow = 0,
    eTextureResolutionMedium = 1,
    eTextureResolutionHigh = 2,
};

} // namespace Ulvo::Kivo
