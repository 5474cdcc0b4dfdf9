#pragma once

#include "materials/WaterWave.h"

#include "lum/lum.h"

#include <memory>

namespace Ulvo::LumoraShaderInterface {

// The water's wave normal map: the wave settings, their generator and the renderer texture that receives the
// image. The texture belongs to the owner, who sets its handle; this object never creates or destroys it.
class WaterWaveTexture {
public:
    WaterWaveTexture(float amplitude, float gravity, float smallWaveFactor, float time, lum::Vec2f wind);
    ~WaterWaveTexture();

    WaterWaveTexture(const WaterWaveTexture&) = delete;
    WaterWaveTexture& operator=(const WaterWaveTexture&) = delete;

    // Regenerates the image from the settings and writes it into the texture, then returns the handle. While
    // the handle is invalid or the renderer refuses the edit, nothing is generated or uploaded.
    const lum::THandle& update();

    void setAmplitude(float amplitude) { m_amplitude = amplitude; }
    void setGravity(float gravity) { m_gravity = gravity; }
    void setSmallWaveFactor(float smallWaveFactor) { m_smallWaveFactor = smallWaveFactor; }
    void setTextureHandle(lum::THandle texture) { m_texture = texture; }

    lum::Vec2f wind() const { return m_wind; }
    float amplitude() const { return m_amplitude; }
    float gravity() const { return m_gravity; }
    float smallWaveFactor() const { return m_smallWaveFactor; }
    float time() const { return m_time; }
    lum::THandle textureHandle() const { return m_texture; }
    const WaterWaveGenerator& generator() const { return *m_generator; }

private:
    lum::Vec2f m_wind;
    float m_amplitude;
    float m_gravity;
    float m_smallWaveFactor;
    float m_time;
    std::unique_ptr<WaterWaveGenerator> m_generator;
    lum::THandle m_texture;
};

} // namespace Ulvo::LumoraShaderInterface
