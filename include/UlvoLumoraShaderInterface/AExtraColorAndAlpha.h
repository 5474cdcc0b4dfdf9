#pragma once

#include "UlvoLumoraShaderInterface/Export.h"

#include "Ulvo/Vec.h"
#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// One extra colour with alpha that the host lays over a material, outside its asset parameters. Only the
// host's Apply sends it; no material update reads it.
class ULSI_API AExtraColorAndAlpha {
public:
    AExtraColorAndAlpha() = default;
    AExtraColorAndAlpha(const AExtraColorAndAlpha& other);
    AExtraColorAndAlpha& operator=(const AExtraColorAndAlpha& other);
    virtual ~AExtraColorAndAlpha();

    // Stores a copy of the colour, unchanged; null leaves no colour.
    void ExtraColorAndAlpha(const Ulvo::vec4<float>* color);
    // The mix-in's own copy, valid until the next setter call; null when none is set.
    const Ulvo::vec4<float>* ExtraColorAndAlpha() const { return m_color; }

    void ExtraColorAndAlphaIsOnlyAlpha(bool onlyAlpha) { m_onlyAlpha = onlyAlpha; }
    bool ExtraColorAndAlphaIsOnlyAlpha() const { return m_onlyAlpha; }

    // Writes the colour and its flags into the shader; true when every uniform was written. Without a colour
    // it switches the colour off on the shader and returns false.
    bool Apply(lum::THandle& shader) const;

private:
    Ulvo::vec4<float>* m_color = nullptr;
    bool m_onlyAlpha = false;
};

} // namespace Ulvo::LumoraShaderInterface
