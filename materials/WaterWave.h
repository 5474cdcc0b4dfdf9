#pragma once

#include "lum/types.h"

#include <cstdint>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// The classic portable rand: values 0 to 32767. The wave images depend on this exact sequence; it is private
// to each generator so that the host's own rand is never reseeded or advanced.
class WaveRandom {
public:
    static constexpr int kMax = 32767;

    void seed(unsigned int value) { m_next = value; }
    int next()
    {
        m_next = m_next * 1103515245u + 12345u;
        return valueOf(m_next);
    }

private:
    static int valueOf(std::uint32_t state) { return static_cast<int>((state / 65536u) % 32768u); }

    std::uint32_t m_next = 1;
};

// In place, count / 2 interleaved (real, imaginary) values: the radix-2 transform with the positive exponent
// and no scaling, X[k] = sum of x[m] e^(+2 pi i m k / n). Counts that give fewer than two values or a number
// of values that is not a power of two leave the data as it was, as does a null array.
void inverseFFT(float* data, int count);

// The 512 x 512 wave field: a Phillips spectrum with seeded Gaussian amplitudes, transformed into heights and
// turned into an 8-bit RGB normal map. Cell (row r, column c) is element r * width + c of every grid.
class WaterWaveGenerator {
public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 512;
    static constexpr int kSeed = 1327828458;

    WaterWaveGenerator();

    WaterWaveGenerator(const WaterWaveGenerator&) = delete;
    WaterWaveGenerator& operator=(const WaterWaveGenerator&) = delete;

    void initSpectrum(float amplitude, float gravity, lum::Vec2f wind, float smallWaveFactor);
    // P(k) of the wave vector (kx, ky) under the settings of the last initSpectrum.
    float phillipsSpectrum(float kx, float ky) const;
    // One normal deviate, two draws of the private sequence (Box-Muller).
    float gaussianRandom();
    void evolveSpectrum(float time);
    void toImage();
    // initSpectrum, evolveSpectrum and toImage; the image stays owned by the generator.
    const std::uint8_t* generate(float amplitude, float gravity, lum::Vec2f wind, float smallWaveFactor,
                                 float time);

    int width() const { return m_width; }
    int height() const { return m_height; }
    lum::Vec2f windDirection() const { return m_windDirection; }
    float amplitude() const { return m_amplitude; }
    float largestWave() const { return m_largestWave; }
    float smallWave() const { return m_smallWave; }
    float gravity() const { return m_gravity; }

    // width x height x 3 bytes, rows in order.
    const std::uint8_t* image() const { return m_image.data(); }
    // width x height interleaved (real, imaginary) pairs. After toImage the current spectrum holds the
    // heights in its real parts.
    const float* initialSpectrum() const { return m_initialSpectrum.data(); }
    float* spectrum() { return m_spectrum.data(); }
    const float* spectrum() const { return m_spectrum.data(); }

private:
    int m_width;
    int m_height;
    int m_seed;
    lum::Vec2f m_windDirection;
    float m_amplitude;
    float m_largestWave;
    float m_smallWave;
    float m_gravity;
    std::vector<std::uint8_t> m_image;
    std::vector<float> m_initialSpectrum;
    std::vector<float> m_spectrum;
    WaveRandom m_random;
};

} // namespace Ulvo::LumoraShaderInterface
