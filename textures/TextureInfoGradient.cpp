#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"

#include "textures/TexturePlacement.h"

#include <cmath>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

using halvard::platform::data::units::tUnit;
using Ulvo::Kivo::ETextureResolution;
using Ulvo::Marl::IAssetAdapter;

namespace {

constexpr int kRampWidth = 1024;
constexpr int kRampChannels = 3;

// Interpolation modes of a segment, by the mode of its first stop; any other number blends linearly.
constexpr int kInterpolationEaseIn = 1;
constexpr int kInterpolationSpline = 2;
constexpr int kInterpolationEaseOut = 3;
constexpr int kInterpolationStep = 5;

// The power curves map f = 0.5 to their base: f' = base ^ (ln f / ln 0.5).
constexpr float kEaseInBase = 0.35f;
constexpr float kEaseOutBase = 0.65f;

// Knots of the spline mode: flat at both ends, through 0.4 and 0.6 at the thirds.
constexpr float kSplineKnots[] = {0.0f, 0.0f, 0.4f, 0.6f, 1.0f, 1.0f};

struct FloatRow {
    const char* property;
    const char* parameter;
};
constexpr FloatRow kNoiseRows[] = {
    {"gradient_noise_amount", "noiseAmount"}, {"gradient_noise_size", "noiseSize"},
    {"gradient_noise_low", "noiseLow"},       {"gradient_noise_high", "noiseHigh"},
    {"gradient_noise_smooth", "noiseSmooth"}, {"gradient_noise_levels", "noiseLevels"},
    {"gradient_noise_phase", "noisePhase"},
};

struct Stop {
    float position;
    lum::Vec4f color;
    int interpolation;
};

float catmullRom(float f)
{
    // NaN (from infinite stop positions) goes to 0 with the negatives: it must not reach the integer cast.
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    const float x = 3.0f * f;
    int j = static_cast<int>(x);
    if (j > 2) j = 2;
    const float u = x - static_cast<float>(j);
    const float p0 = kSplineKnots[j], p1 = kSplineKnots[j + 1], p2 = kSplineKnots[j + 2],
                p3 = kSplineKnots[j + 3];
    const float a = -0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3;
    const float b = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
    const float c = -0.5f * p0 + 0.5f * p2;
    const float d = p1;
    return ((a * u + b) * u + c) * u + d;
}

float shapeFraction(int interpolation, float f)
{
    switch (interpolation) {
    case kInterpolationEaseIn:
        return std::pow(kEaseInBase, std::log(f) / std::log(0.5f));
    case kInterpolationEaseOut:
        return std::pow(kEaseOutBase, std::log(f) / std::log(0.5f));
    case kInterpolationSpline:
        return catmullRom(f);
    default:
        return f;
    }
}

lum::Vec4f rampColor(const std::vector<Stop>& stops, float t)
{
    const std::size_t last = stops.size() - 1;
    if (t < stops[0].position) return stops[0].color;
    if (t >= stops[last].position) return stops[last].color;

    // The positions are taken in the asset's order, unsorted. t < the last position here, so the scan
    // stops at the last segment at the latest.
    std::size_t k = 0;
    while (k + 1 < last && t >= stops[k + 1].position)
        ++k;
    const Stop& from = stops[k];
    const Stop& to = stops[k + 1];
    if (from.interpolation == kInterpolationStep) return from.color;

    const float length = to.position - from.position;
    const float f = length > 0.0f ? (t - from.position) / length : 0.0f;
    const float shaped = shapeFraction(from.interpolation, f);
    return lum::Vec4f{from.color.x + (to.color.x - from.color.x) * shaped,
                      from.color.y + (to.color.y - from.color.y) * shaped,
                      from.color.z + (to.color.z - from.color.z) * shaped, from.color.w};
}

// Clamped in floating point first: a channel outside 0 to 1, or NaN, has no byte of its own.
unsigned char channelByte(float channel)
{
    if (!(channel > 0.0f)) return 0;
    if (channel > 1.0f) channel = 1.0f;
    return static_cast<unsigned char>(channel * 255.0f);
}

texture1DData buildRamp(const std::vector<Stop>& stops)
{
    std::vector<unsigned char> texels(static_cast<std::size_t>(kRampWidth * kRampChannels));
    const float step = 1.0f / static_cast<float>(kRampWidth);
    for (int i = 0; i < kRampWidth; ++i) {
        const lum::Vec4f color = rampColor(stops, static_cast<float>(i) * step);
        unsigned char* texel = &texels[static_cast<std::size_t>(i * kRampChannels)];
        texel[0] = channelByte(color.x);
        texel[1] = channelByte(color.y);
        texel[2] = channelByte(color.z);
    }
    return texture1DData(kRampWidth, kRampChannels, texels.data());
}

// The stops of the asset, or none when the three lists do not have one entry per position.
std::vector<Stop> readStops(const IAssetAdapter& adapter)
{
    Ulvo::Objects::_ArrayList<float> positions;
    Ulvo::Objects::_ArrayList<lum::Vec4f> colors;
    Ulvo::Objects::_ArrayList<int> interpolations;
    adapter.getFloatArray("gradient_Position", positions);
    adapter.getColorArray("gradient_Color", colors, true);
    adapter.getIntArray("gradient_interpolation", interpolations);

    std::vector<Stop> stops;
    const int count = positions.Count();
    if (count == 0 || colors.Count() != count || interpolations.Count() != count) return stops;
    stops.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        stops.push_back(Stop{positions[i], colors[i], interpolations[i]});
    return stops;
}

} // namespace

TextureInfo_Gradient::TextureInfo_Gradient()
{
    ULSI_REGISTER_PARAMETERS(ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS);
}

TextureInfo_Gradient::TextureInfo_Gradient(const TextureInfo_Gradient& other) : TextureInfo_2D(other)
{
    ULSI_ADD_PARAMETERS(ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS);
    ULSI_ASSIGN_PARAMETERS(ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS, other);
}

TextureInfo_Gradient::~TextureInfo_Gradient() = default;

void TextureInfo_Gradient::copy(const TextureInfo_Gradient* source)
{
    if (source == nullptr) return;
    TextureInfo_2D::copy(source);
    ULSI_COPY_PARAMETER_VALUES(ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS, *source);
}

TextureInfo* TextureInfo_Gradient::clone() const
{
    auto* copied = new TextureInfo_Gradient();
    copied->copy(this);
    return copied;
}

void TextureInfo_Gradient::set(const IAssetAdapter& adapter, tUnit unit, ETextureResolution)
{
    convertIntAssetToParameter(adapter, "gradient_type", "type", unit);
    convertIntAssetToParameter(adapter, "gradient_noise", "noiseType", unit);
    for (const FloatRow& row : kNoiseRows)
        convertFloatAssetToParameter(adapter, row.property, row.parameter, unit);
    convertBoolAssetToParameter(adapter, "gradient_RepeatX", "repeatX", unit);
    convertBoolAssetToParameter(adapter, "gradient_RepeatY", "repeatY", unit);

    const std::vector<Stop> stops = readStops(adapter);
    if (stops.empty())
        clear_colorGradient();
    else
        colorGradient_.value() = buildRamp(stops);

    applyPlacement2D(adapter, unit);
}

} // namespace Ulvo::LumoraShaderInterface
