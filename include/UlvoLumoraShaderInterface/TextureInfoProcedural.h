#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"

// The procedural pattern descriptions. Each reads its own prefixed asset properties; the pattern itself is
// computed by the shader code generated from the description's kind and parameters.
namespace Ulvo::LumoraShaderInterface {

// Which asset property fills which parameter, and how, for one kind; internal to the library.
struct ProceduralKind;

// What the procedural kinds share: `set` reads the kind's table of asset properties, then the placement of
// Base; copies clone the linked textures of the two colour inputs, whose connected assets are themselves
// descriptions. Instantiated for TextureInfo_2D and TextureInfo_3D only.
template <typename Base> class ULSI_API TextureInfo_Procedural : public Base {
protected:
    ULSI_LOCAL void fillFromAsset(const ProceduralKind& kind, const Ulvo::Marl::IAssetAdapter& adapter,
                                  halvard::platform::data::units::tUnit unit,
                                  Ulvo::Kivo::ETextureResolution resolution);
    // The colour inputs' linked textures become clones of the source's (none where the source has none).
    ULSI_LOCAL void copyColorInputLinks(const ProceduralKind& kind, const TextureInfo& source);
};

extern template class TextureInfo_Procedural<TextureInfo_2D>;
extern template class TextureInfo_Procedural<TextureInfo_3D>;

// The members every procedural kind has: its parameters with their accessors, `set` from its asset, and
// `clone`, which carries every value but, of the linked textures, only those of the colour inputs. The copy
// constructor carries every value and every linked texture. `copy` takes values and colour-input links from
// a description of the same kind.
#define ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(Kind, LIST)                                                     \
public:                                                                                                      \
    Kind();                                                                                                  \
    Kind(const Kind& other);                                                                                 \
    ~Kind() override;                                                                                        \
    void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,           \
             Ulvo::Kivo::ETextureResolution resolution) override;                                            \
    TextureInfo* clone() const override;                                                                     \
    ULSI_DECLARE_PARAMETERS(LIST)                                                                            \
protected:                                                                                                   \
    void copy(const Kind* source);

// Fractional defaults are the single-precision numbers nearest to the decimals written.

#define ULSI_TEXTURE_INFO_NOISE_PARAMETERS(X)                                                                \
    X(Value, int, type, 0)                                                                                   \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                       \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                       \
    X(Value, float, size, 1.0f)                                                                              \
    X(Value, float, thresholdLow, 0.0f)                                                                      \
    X(Value, float, thresholdHigh, 1.0f)                                                                     \
    X(Value, float, levels, 3.0f)                                                                            \
    X(Value, float, phase, 0.0f)

#define ULSI_TEXTURE_INFO_CHECKER_PARAMETERS(X)                                                              \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                       \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                       \
    X(Value, float, soften, 0.0f)                                                                            \
    X(Value, bool, repeatX, true)                                                                            \
    X(Value, bool, repeatY, true)

// The cellular pattern has the checker's parameters; its asset fills only the placement.
#define ULSI_TEXTURE_INFO_CELLULAR_PARAMETERS(X) ULSI_TEXTURE_INFO_CHECKER_PARAMETERS(X)

// The asset fills only the placement of a smoke pattern.
#define ULSI_TEXTURE_INFO_SMOKE_PARAMETERS(X)                                                                \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                       \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                       \
    X(Value, int, iterations, 5)                                                                             \
    X(Value, float, size, 1.0f)                                                                              \
    X(Value, float, phase, 0.0f)                                                                             \
    X(Value, float, power, 1.5f)

#define ULSI_TEXTURE_INFO_SPECKLE_PARAMETERS(X)                                                              \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                       \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                       \
    X(Value, float, size, 1.0f)                                                                              \
    X(Value, int, iterations, 6)

// Bricks in mortar. The counts are floats; holes and the brick proportions are set by the host only.
#define ULSI_TEXTURE_INFO_TILE_PARAMETERS(X)                                                                 \
    X(Value, lum::Vec4f, brickColor, (lum::Vec4f{0.5f, 0.5f, 0.5f, 1.0f}))                                   \
    X(Value, lum::Vec4f, mortarColor, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                  \
    X(Value, float, verticalCount, 4.0f)                                                                     \
    X(Value, float, horizontalCount, 4.0f)                                                                   \
    X(Value, float, colorVariance, 0.0f)                                                                     \
    X(Value, float, fadeVariance, 0.05f)                                                                     \
    X(Value, float, horizontalGap, 0.05f)                                                                    \
    X(Value, float, verticalGap, 0.05f)                                                                      \
    X(Value, float, edgeRoughness, 0.0f)                                                                     \
    X(Value, int, randomSeed, 0)                                                                             \
    X(Value, float, lineShift, 0.5f)                                                                         \
    X(Value, float, randomShift, 0.0f)                                                                       \
    X(Value, float, changeRow, 1.0f)                                                                         \
    X(Value, int, perRow, 2)                                                                                 \
    X(Value, bool, useColumnEdit, false)                                                                     \
    X(Value, bool, useRowEdit, false)                                                                        \
    X(Value, float, changeColumn, 1.0f)                                                                      \
    X(Value, int, perColumn, 2)                                                                              \
    X(Value, int, holes, 0)                                                                                  \
    X(Value, float, brickHeight, 1.0f)                                                                       \
    X(Value, float, brickWidth, 1.0f)                                                                        \
    X(Value, bool, repeatX, true)                                                                            \
    X(Value, bool, repeatY, true)

#define ULSI_TEXTURE_INFO_MARBLE_PARAMETERS(X)                                                               \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{0.2f, 0.2f, 0.1f, 1.0f}))                                       \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{0.82f, 0.82f, 0.6f, 1.0f}))                                     \
    X(Value, float, size, 1.0f)                                                                              \
    X(Value, float, width, 0.25f)

// Unlike the other patterns, the first colour is white and the second black.
#define ULSI_TEXTURE_INFO_WAVE_PARAMETERS(X)                                                                 \
    X(Value, int, distribution, 0)                                                                           \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                       \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                       \
    X(Value, int, numWaveSets, 3)                                                                            \
    X(Value, float, waveRadius, 1.0f)                                                                        \
    X(Value, float, waveLenMin, 0.5f)                                                                        \
    X(Value, float, waveLenMax, 0.5f)                                                                        \
    X(Value, int, randomSeed, 30159)                                                                         \
    X(Value, float, amplitude, 1.0f)                                                                         \
    X(Value, float, phase, 0.0f)

#define ULSI_TEXTURE_INFO_WOOD_PARAMETERS(X)                                                                 \
    X(Value, lum::Vec4f, color1, (lum::Vec4f{0.79f, 0.69f, 0.27f, 1.0f}))                                    \
    X(Value, lum::Vec4f, color2, (lum::Vec4f{0.51f, 0.32f, 0.05f, 1.0f}))                                    \
    X(Value, float, thickness, 1.0f)                                                                         \
    X(Value, float, radialNoise, 2.0f)                                                                       \
    X(Value, float, axialNoise, 1.0f)

// Asset type "Noise".
class ULSI_API TextureInfo_Noise : public TextureInfo_Procedural<TextureInfo_3D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Noise, ULSI_TEXTURE_INFO_NOISE_PARAMETERS)
};

// Asset type "Cellular".
class ULSI_API TextureInfo_Cellular : public TextureInfo_Procedural<TextureInfo_2D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Cellular, ULSI_TEXTURE_INFO_CELLULAR_PARAMETERS)
};

// Asset type "Smoke".
class ULSI_API TextureInfo_Smoke : public TextureInfo_Procedural<TextureInfo_3D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Smoke, ULSI_TEXTURE_INFO_SMOKE_PARAMETERS)
};

// Asset type "Speckle".
class ULSI_API TextureInfo_Speckle : public TextureInfo_Procedural<TextureInfo_3D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Speckle, ULSI_TEXTURE_INFO_SPECKLE_PARAMETERS)
};

// Asset type "Tile".
class ULSI_API TextureInfo_Tile : public TextureInfo_Procedural<TextureInfo_2D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Tile, ULSI_TEXTURE_INFO_TILE_PARAMETERS)
};

// Asset type "Checker".
class ULSI_API TextureInfo_Checker : public TextureInfo_Procedural<TextureInfo_2D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Checker, ULSI_TEXTURE_INFO_CHECKER_PARAMETERS)
};

// Asset type "Marble".
class ULSI_API TextureInfo_Marble : public TextureInfo_Procedural<TextureInfo_3D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Marble, ULSI_TEXTURE_INFO_MARBLE_PARAMETERS)
};

// Asset type "Wave".
class ULSI_API TextureInfo_Wave : public TextureInfo_Procedural<TextureInfo_3D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Wave, ULSI_TEXTURE_INFO_WAVE_PARAMETERS)
};

// Asset type "Wood".
class ULSI_API TextureInfo_Wood : public TextureInfo_Procedural<TextureInfo_3D> {
    ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Wood, ULSI_TEXTURE_INFO_WOOD_PARAMETERS)
};

} // namespace Ulvo::LumoraShaderInterface
