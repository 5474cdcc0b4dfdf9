#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

// Everything a benchmark needs is inline here, so that bench programs can
// use the reader without the test-support library.
namespace ulsi_test {

using Ulvo::LumoraShaderInterface::AImageReader;
using Ulvo::LumoraShaderInterface::UnicodeString;

// The pixels of one image: width x height texels of `channels` interleaved
// samples, rows in the reader's order, held as 8-bit, 16-bit or float samples
// by `type` (PixelDataInt8, PixelDataInt16, PixelDataFloat32).
struct InMemoryImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    AImageReader::pixelDataType type = AImageReader::PixelDataInt8;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> shorts;
    std::vector<float> floats;
    // Sizes the reader reports instead of the stored ones (a reader that lies).
    std::optional<int> reportedWidth;
    std::optional<int> reportedHeight;

    // Every sample from sample(x, y, channel), a value in the range of the
    // type: 0..255, 0..65535, or any float.
    template <class Sample>
    static InMemoryImage generate(int width, int height, int channels, AImageReader::pixelDataType type,
                                  Sample sample)
    {
        InMemoryImage image;
        image.width = width;
        image.height = height;
        image.channels = channels;
        image.type = type;
        const std::size_t count = static_cast<std::size_t>(width) * height * channels;
        if (type == AImageReader::PixelDataFloat32)
            image.floats.resize(count);
        else if (type == AImageReader::PixelDataInt16)
            image.shorts.resize(count);
        else
            image.bytes.resize(count);
        std::size_t i = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c, ++i) {
                    const double v = sample(x, y, c);
                    if (type == AImageReader::PixelDataFloat32)
                        image.floats[i] = static_cast<float>(v);
                    else if (type == AImageReader::PixelDataInt16)
                        image.shorts[i] = static_cast<std::uint16_t>(v);
                    else
                        image.bytes[i] = static_cast<std::uint8_t>(v);
                }
        return image;
    }

    // Samples listed row after row.
    static InMemoryImage bytesOf(int width, int height, int channels, std::vector<std::uint8_t> samples)
    {
        InMemoryImage image = sized(width, height, channels, AImageReader::PixelDataInt8);
        image.bytes = std::move(samples);
        return image;
    }
    static InMemoryImage shortsOf(int width, int height, int channels, std::vector<std::uint16_t> samples)
    {
        InMemoryImage image = sized(width, height, channels, AImageReader::PixelDataInt16);
        image.shorts = std::move(samples);
        return image;
    }
    static InMemoryImage floatsOf(int width, int height, int channels, std::vector<float> samples)
    {
        InMemoryImage image = sized(width, height, channels, AImageReader::PixelDataFloat32);
        image.floats = std::move(samples);
        return image;
    }

    // An image without pixels that reports the given size.
    static InMemoryImage reportingSize(int width, int height)
    {
        InMemoryImage image;
        image.reportedWidth = width;
        image.reportedHeight = height;
        return image;
    }

    std::size_t sampleCount() const
    {
        if (type == AImageReader::PixelDataFloat32) return floats.size();
        if (type == AImageReader::PixelDataInt16) return shorts.size();
        return bytes.size();
    }

private:
    static InMemoryImage sized(int width, int height, int channels, AImageReader::pixelDataType type)
    {
        InMemoryImage image;
        image.width = width;
        image.height = height;
        image.channels = channels;
        image.type = type;
        return image;
    }
};

// An image reader over images held in memory under their paths. A path that
// holds no image does not open. One- and two-channel images read as grey
// (and alpha); a missing alpha reads as opaque. Reads outside the open image
// give 0 in every channel and are counted, so a test can assert that a
// conversion stays inside the image.
//
// It supplies the four- and three-channel float and 16-bit getters itself,
// as a host's reader would, so that the chains of the defaults do not
// dominate what a benchmark measures; grey and cube getters keep the
// defaults.
class InMemoryImageReader : public AImageReader {
public:
    // Adds or replaces the image of a path; replacing or removing the open
    // image closes it.
    void addImage(const UnicodeString& path, InMemoryImage image)
    {
        InMemoryImage& entry = m_images[path];
        if (m_open == &entry) close();
        entry = std::move(image);
    }
    void removeImage(const UnicodeString& path)
    {
        const auto found = m_images.find(path);
        if (found == m_images.end()) return;
        if (m_open == &found->second) close();
        m_images.erase(found);
    }
    // The version identifier served for a path; without one, the default
    // identifier of the file's times (empty for a path that names no file).
    void setVersion(const UnicodeString& path, const UnicodeString& version) { m_versions[path] = version; }

    // Calls seen, for tests of the calling order.
    int newFileCalls = 0;
    int discardAllCalls = 0;
    int outOfRangeReads = 0;
    mutable std::atomic<int> versionCalls{0};

    const InMemoryImage* openImage() const { return m_open; }

    using AImageReader::getCubePixel;
    using AImageReader::getPixel;

    bool newFile(UnicodeString path) override
    {
        ++newFileCalls;
        const auto found = m_images.find(path);
        m_open = found == m_images.end() ? nullptr : &found->second;
        m_readable = m_open && m_open->width > 0 && m_open->height > 0 && m_open->channels > 0 &&
                     m_open->sampleCount() >= static_cast<std::size_t>(m_open->width) * m_open->height *
                                                  static_cast<std::size_t>(m_open->channels);
        if (m_readable) {
            m_width = static_cast<unsigned>(m_open->width);
            m_height = static_cast<unsigned>(m_open->height);
            m_channels = m_open->channels;
            m_type = m_open->type;
        }
        return m_open != nullptr;
    }

    void discardAll() override
    {
        ++discardAllCalls;
        close();
    }

    UnicodeString imageVersionIdentifier(UnicodeString path) const override
    {
        ++versionCalls;
        const auto found = m_versions.find(path);
        if (found != m_versions.end()) return found->second;
        return AImageReader::imageVersionIdentifier(path);
    }

    int getWidth() const override
    {
        if (!m_open) return 0;
        return m_open->reportedWidth ? *m_open->reportedWidth : m_open->width;
    }

    int getHeight() const override
    {
        if (!m_open) return 0;
        return m_open->reportedHeight ? *m_open->reportedHeight : m_open->height;
    }

    int getChannels() const override { return m_open ? m_open->channels : 0; }

    pixelDataType getPixelDataType() const override { return m_open ? m_open->type : PixelDataUnknown; }

    void getPixel(int x, int y, float& r, float& g, float& b, float& a) override
    {
        float s[4];
        fetch<4>(x, y, s);
        r = s[0];
        g = s[1];
        b = s[2];
        a = s[3];
    }

    void getPixel(int x, int y, float& r, float& g, float& b) override
    {
        float s[4];
        fetch<3>(x, y, s);
        r = s[0];
        g = s[1];
        b = s[2];
    }

    void getPixel(int x, int y, unsigned short& r, unsigned short& g, unsigned short& b,
                  unsigned short& a) override
    {
        unsigned short s[4];
        fetch<4>(x, y, s);
        r = s[0];
        g = s[1];
        b = s[2];
        a = s[3];
    }

    void getPixel(int x, int y, unsigned short& r, unsigned short& g, unsigned short& b) override
    {
        unsigned short s[4];
        fetch<3>(x, y, s);
        r = s[0];
        g = s[1];
        b = s[2];
    }

private:
    void close()
    {
        m_open = nullptr;
        m_readable = false;
    }

    // The sample conversions of AImageReader, written inline so that the
    // fixture costs little beside the conversions it feeds.
    static void convert(std::uint8_t v, float& out) { out = static_cast<float>(v) / 255.0f; }
    static void convert(std::uint16_t v, float& out) { out = static_cast<float>(v) / 65535.0f; }
    static void convert(float v, float& out) { out = v; }
    static void convert(std::uint8_t v, unsigned short& out) { out = static_cast<unsigned short>(v * 257); }
    static void convert(std::uint16_t v, unsigned short& out) { out = v; }
    static void convert(float v, unsigned short& out) { out = float_to_int16(v); }
    template <class T> static T opaque() { return std::is_same<T, float>::value ? T(1) : T(65535); }

    // The first `wanted` of red, green, blue, alpha at (x, y).
    template <int wanted, class T> void fetch(int x, int y, T* out)
    {
        if (!m_readable || static_cast<unsigned>(x) >= m_width || static_cast<unsigned>(y) >= m_height) {
            ++outOfRangeReads;
            for (int c = 0; c < wanted; ++c)
                out[c] = T(0);
            return;
        }
        const std::size_t base =
            (static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)) * m_channels;
        switch (m_type) {
        case PixelDataFloat32:
            fetchFrom<wanted>(m_open->floats.data() + base, out);
            break;
        case PixelDataInt16:
            fetchFrom<wanted>(m_open->shorts.data() + base, out);
            break;
        default:
            fetchFrom<wanted>(m_open->bytes.data() + base, out);
            break;
        }
    }

    template <int wanted, class S, class T> void fetchFrom(const S* samples, T* out) const
    {
        const int n = m_channels;
        if (n >= 3) {
            for (int c = 0; c < 3; ++c)
                convert(samples[c], out[c]);
            if (wanted == 4) {
                if (n >= 4)
                    convert(samples[3], out[3]);
                else
                    out[3] = opaque<T>();
            }
            return;
        }
        convert(samples[0], out[0]);
        out[1] = out[2] = out[0];
        if (wanted == 4) {
            if (n == 2)
                convert(samples[1], out[3]);
            else
                out[3] = opaque<T>();
        }
    }

    std::map<UnicodeString, InMemoryImage> m_images;
    std::map<UnicodeString, UnicodeString> m_versions;
    const InMemoryImage* m_open = nullptr;
    bool m_readable = false;
    // Of the open image, while it is readable.
    unsigned m_width = 0;
    unsigned m_height = 0;
    int m_channels = 0;
    pixelDataType m_type = PixelDataUnknown;
};

// Six faces laid out in one image the way newImageFile recognises the
// layout: each face's pixels from sample(side, x, y, channel) at face
// position (x, y), so a test can tell which face and position a texel came
// from.
InMemoryImage cubeImage(AImageReader::cubeLayoutKind layout, int faceWidth, int faceHeight, int channels,
                        AImageReader::pixelDataType type,
                        double (*sample)(int side, int x, int y, int channel));

} // namespace ulsi_test
