#include "textures/ProceduralTextureInfo.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

constexpr AssetPropertyRead kMarbleReads[] = {
    {"marble_Color1", "color1", AssetRead::ColorInput},
    {"marble_Color2", "color2", AssetRead::ColorInput},
    {"marble_Size", "size", AssetRead::Length},
    {"marble_Width", "width", AssetRead::Length},
};
constexpr ProceduralKind kMarble = proceduralKind("color1", "color2", kMarbleReads);

// The distribution comes before the colours, the seed after the other floats. The two wave lengths are
// stored as read, in whatever order the asset gives them.
constexpr AssetPropertyRead kWaveReads[] = {
    {"wave_Distribution", "distribution", AssetRead::Int},
    {"wave_Color1", "color1", AssetRead::ColorInput},
    {"wave_Color2", "color2", AssetRead::ColorInput},
    {"wave_NumWaveSets", "numWaveSets", AssetRead::Int},
    {"wave_WaveRadius", "waveRadius", AssetRead::Float},
    {"wave_WaveLenMin", "waveLenMin", AssetRead::Float},
    {"wave_WaveLenMax", "waveLenMax", AssetRead::Float},
    {"wave_Amplitude", "amplitude", AssetRead::Float},
    {"wave_Phase", "phase", AssetRead::Float},
    {"wave_RandomSeed", "randomSeed", AssetRead::Int},
};
constexpr ProceduralKind kWave = proceduralKind("color1", "color2", kWaveReads);

// The two noise amounts are lengths too.
constexpr AssetPropertyRead kWoodReads[] = {
    {"wood_Color1", "color1", AssetRead::ColorInput},
    {"wood_Color2", "color2", AssetRead::ColorInput},
    {"wood_Thickness", "thickness", AssetRead::Length},
    {"wood_RadialNoise", "radialNoise", AssetRead::Length},
    {"wood_AxialNoise", "axialNoise", AssetRead::Length},
};
constexpr ProceduralKind kWood = proceduralKind("color1", "color2", kWoodReads);

} // namespace

ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Marble, ULSI_TEXTURE_INFO_MARBLE_PARAMETERS, kMarble)
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Wave, ULSI_TEXTURE_INFO_WAVE_PARAMETERS, kWave)
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Wood, ULSI_TEXTURE_INFO_WOOD_PARAMETERS, kWood)

} // namespace Ulvo::LumoraShaderInterface
