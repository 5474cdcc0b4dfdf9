#include "materials/WaterWaveTexture.h"

#include "core/EditBracket.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// Field by field in the renderer's order; the texels are set at each upload.
constexpr lum::TextureDescriptor kWaveDescriptor = {
    1,                           // two-dimensional
    0,                           // 8-bit texels
    3,                           // RGB
    0,                           // no mipmaps
    0,                           // wrap u
    0,                           // wrap v
    1,                           // reserved
    WaterWaveGenerator::kWidth,  // width
    WaterWaveGenerator::kHeight, // height
    0,                           // reserved
    nullptr,                     // texels
    {},                          // no cube faces
    {0.0f, 1.0f, 0.0f, 1.0f},    // border colour
    0,                           // flag
};

} // namespace

WaterWaveTexture::WaterWaveTexture(float amplitude, float gravity, float smallWaveFactor, float time,
                                   lum::Vec2f wind)
    : m_wind(wind), m_amplitude(amplitude), m_gravity(gravity), m_smallWaveFactor(smallWaveFactor),
      m_time(time), m_generator(std::make_unique<WaterWaveGenerator>()),
      m_texture(lum::invalidHandle(lum::ClassTexture))
{
}

WaterWaveTexture::~WaterWaveTexture() = default;

const lum::THandle& WaterWaveTexture::update()
{
    // Without a texture (the library was not started when the owner asked for one) the renderer is not
    // called at all, and a field that nobody receives is not worth its 262,144 cells.
    if (!lum::hasIndex(m_texture)) return m_texture;
    EditBracket<lum::Texture> texture(m_texture);
    if (!texture) return m_texture;

    m_generator->generate(m_amplitude, m_gravity, m_wind, m_smallWaveFactor, m_time);
    // The renderer copies the texels, so the generator's image is free for the next update.
    lum::TextureDescriptor descriptor = kWaveDescriptor;
    descriptor.texels = m_generator->image();
    texture->create(descriptor);
    return m_texture;
}

} // namespace Ulvo::LumoraShaderInterface
