#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"

// A colour gradient in texture coordinates: its stops baked into a ramp of texels that the generated
// shader code samples as a one-dimensional texture, a shape code and a noise disturbance.
namespace Ulvo::LumoraShaderInterface {

// The meaning of type and noiseType lies in the gradient pattern's shader source. repeatX and repeatY also
// give the fallback bitmap its repeat modes. colorGradient is the baked ramp: 1024 RGB texels when read
// from an asset with consistent stops, else empty.
#define ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS(X)                                                             \
    X(Value, int, type, 4)                                                                                   \
    X(Value, int, noiseType, 0)                                                                              \
    X(Value, float, noiseAmount, 0.0f)                                                                       \
    X(Value, float, noiseSize, 1.0f)                                                                         \
    X(Value, float, noiseLow, 0.0f)                                                                          \
    X(Value, float, noiseHigh, 1.0f)                                                                         \
    X(Value, float, noiseSmooth, 0.0f)                                                                       \
    X(Value, float, noiseLevels, 1.0f)                                                                       \
    X(Value, float, noisePhase, 0.0f)                                                                        \
    X(Value, bool, repeatX, true)                                                                            \
    X(Value, bool, repeatY, true)                                                                            \
    X(Value, ::Ulvo::LumoraShaderInterface::texture1DData, colorGradient,                                    \
      ::Ulvo::LumoraShaderInterface::texture1DData())

// Asset type "Gradient".
class ULSI_API TextureInfo_Gradient : public TextureInfo_2D {
public:
    TextureInfo_Gradient();
    TextureInfo_Gradient(const TextureInfo_Gradient& other);
    ~TextureInfo_Gradient() override;

    // Fills the description from a "Gradient" asset: the scalar settings, the ramp from the stop lists
    // (empty when they are missing or their lengths differ) and the placement. The resolution is not used.
    void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
             Ulvo::Kivo::ETextureResolution resolution) override;
    // Every value, the ramp's bytes copied; no linked texture.
    TextureInfo* clone() const override;

    ULSI_DECLARE_PARAMETERS(ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS)

protected:
    // Values only; null is ignored.
    void copy(const TextureInfo_Gradient* source);
};

} // namespace Ulvo::LumoraShaderInterface
