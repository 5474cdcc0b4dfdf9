#pragma once

#include "lum/types.h"

namespace Ulvo::Lumora {

// The host's global clipping planes. The library reads only the renderer
// texture (one-dimensional) that encodes them.
class _LumoraGlobalClippingPlaneContainer {
public:
    explicit _LumoraGlobalClippingPlaneContainer(
        lum::THandle clippingMap = lum::invalidHandle(lum::ClassTexture))
        : clippingMap_(clippingMap)
    {
    }
    lum::THandle GetClippingMapHandle() const { return clippingMap_; }
    void SetClippingMapHandle(lum::THandle clippingMap) { clippingMap_ = clippingMap; }

private:
    lum::THandle clippingMap_;
};

} // namespace Ulvo::Lumora
