#pragma once

#include "UlvoLumoraShaderInterface/Export.h"

#include "Ulvo/Vec.h"
#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Mix-in of the backgrounds for a frame rendered in tiles: where the current tile lies in the full image and
// how large that image is. Every background sends the values at the end of each successful update.
class ULSI_API ITileable {
public:
    ITileable() = default;
    ITileable(const ITileable&) = default;
    ITileable& operator=(const ITileable&) = default;
    virtual ~ITileable();

    void TilingParameters(const Ulvo::vec2<int>& position, const Ulvo::vec2<int>& fullImageSize);
    void TilingEnabled(bool enabled);
    bool TilingEnabled() const;

    // Sends "u_tilingPosition", "u_tilingFullImageSize" and "u_tilingEnabled", all three even when one is
    // refused; true when the renderer accepted every one.
    bool ApplyTilingParameters(lum::THandle& shader);

private:
    Ulvo::vec2<int> tilingPosition{-1, -1};
    Ulvo::vec2<int> tilingFullImageSize{-1, -1};
    bool tilingEnabled = false;
};

} // namespace Ulvo::LumoraShaderInterface
