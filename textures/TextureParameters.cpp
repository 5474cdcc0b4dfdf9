/*
 * Holds texture keys and gives them one order, from which equality follows too. A key is either
 * one-dimensional, carrying its own row of bytes, or names a file and version with options. Both
 * operator== and operator< build a TextureKeyView of each side and ask compareTextureKeys, which
 * checks the kind first, then either the row and filter or the names and the options. Which
 * options are compared depends on other options, so two keys can differ in a skipped field and
 * still be equal.
 */
#include "UlvoLumoraShaderInterface/TextureParameters.h"

#include "textures/TextureKeyOrder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Byte count of a row; 0 when it is not positive or leaves the int range,
// which users of width and channels multiply in.
std::size_t rowBytes(int width, int channels)
{
    if (width <= 0 || channels <= 0) return 0;
    // Widened before multiplying, since an int product could overflow: 70000 by 40000 is
    // 2800000000, above a 32-bit INT_MAX, and gives 0.
    const long long bytes = static_cast<long long>(width) * channels;
    return bytes > INT_MAX ? 0 : static_cast<std::size_t>(bytes);
}

// Three-way steps of the key order: negative when a goes first, positive
// when b does, 0 to go on to the next step.
template <typename T> int compareValues(const T& a, const T& b)
{
    // Needs only operator<, so it also serves texture1DData rows; for flags, false goes before
    // true.
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}

// NaN equals NaN and follows every number, so the order stays strict weak.
int compareValues(float a, float b)
{
    const bool aIsNan = std::isnan(a);
    const bool bIsNan = std::isnan(b);
    if (aIsNan || bIsNan) return aIsNan == bIsNan ? 0 : (aIsNan ? 1 : -1);
    // Naming the template argument picks the template; a plain call would choose this overload
    // again and never end.
    return compareValues<float>(a, b);
}

// The order of UnicodeString::operator<: units as unsigned numbers, a proper prefix first. Keys in a cache
// share long path prefixes, so the common part is skipped four units at a time.
int compareUnits(const char16_t* a, int aLength, const char16_t* b, int bLength)
{
    const int common = std::min(aLength, bLength);
    int i = 0;
    // Blocks are tested only for equality, because a less-than on the 64-bit values would depend
    // on the machine's byte order. With lengths 9 and 10 and a first difference at index 5, the
    // block at 0 matches, the block at 4 stops this loop, and the unit loop resumes at 4 and
    // decides at 5.
    for (; i + 4 <= common; i += 4) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) break;
    }
    for (; i < common; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return compareValues(aLength, bLength);
}

bool usesBorder(int repeatMode)
{
    return repeatMode == 2 || repeatMode == 5;
}

// The options of two file keys whose file names and versions are equal.
int compareFileKeyOptions(const TextureKeyOptions& a, const TextureKeyOptions& b)
{
    if (int c = compareValues(a.invert, b.invert)) return c;
    if (int c = compareValues(a.isCube, b.isCube)) return c;
    // Both sides agree on isCube by now, so testing a alone is enough; the same holds for the
    // repeat modes and heightToNormal below. Cube keys skip the repeat modes, border and filter.
    if (!a.isCube) {
        if (int c = compareValues(a.repeatU, b.repeatU)) return c;
        if (int c = compareValues(a.repeatV, b.repeatV)) return c;
        if (usesBorder(a.repeatU) || usesBorder(a.repeatV)) {
            if (int c = compareValues(a.borderColor.r, b.borderColor.r)) return c;
            if (int c = compareValues(a.borderColor.g, b.borderColor.g)) return c;
            if (int c = compareValues(a.borderColor.b, b.borderColor.b)) return c;
            if (int c = compareValues(a.borderColor.a, b.borderColor.a)) return c;
        }
        if (int c = compareValues(a.filter, b.filter)) return c;
    }
    if (int c = compareValues(a.heightToNormal, b.heightToNormal)) return c;
    // Keys with heightToNormal ignore channels, gain and linearize; the others ignore bumpScale,
    // smoothNormals and normalFormat. A new option needs a step in this walk as well as a field in
    // TextureKeyOptions, or keys that differ in it alone would be equal.
    if (a.heightToNormal) {
        if (int c = compareValues(a.bumpScale, b.bumpScale)) return c;
        if (int c = compareValues(a.smoothNormals, b.smoothNormals)) return c;
        if (int c = compareValues(a.normalFormat, b.normalFormat)) return c;
    } else {
        if (int c = compareValues(a.channels, b.channels)) return c;
        for (int i = 0; i < 3; ++i)
            if (int c = compareValues(a.gain[i], b.gain[i])) return c;
        if (int c = compareValues(a.linearize, b.linearize)) return c;
    }
    if (int c = compareValues(a.descriptorFlag, b.descriptorFlag)) return c;
    return compareValues(a.derivativeMap, b.derivativeMap);
}

} // namespace

texture1DData::texture1DData() : m_data(nullptr), m_width(0), m_channels(0) {}

// Copies the bytes, so data must hold width times channels of them and stays the caller's; null
// data gives a row of zeros. A size that rowBytes rejects leaves the row empty with width and
// channels 0, which keeps a null m_data and a zero size together.
texture1DData::texture1DData(int width, int channels, unsigned char const* data)
    : m_data(nullptr), m_width(0), m_channels(0)
{
    const std::size_t bytes = rowBytes(width, channels);
    if (bytes == 0) return;
    m_data = new unsigned char[bytes];
    if (data != nullptr)
        std::memcpy(m_data, data, bytes);
    else
        std::memset(m_data, 0, bytes);
    m_width = width;
    m_channels = channels;
}

// Starts from an empty row, because the assignment reads m_data and the sizes to decide whether to
// free or reuse a buffer.
texture1DData::texture1DData(const texture1DData& other) : texture1DData()
{
    *this = other;
}

texture1DData::~texture1DData()
{
    delete[] m_data;
}

texture1DData& texture1DData::operator=(const texture1DData& other)
{
    if (this == &other) return *this;
    if (other.m_data == nullptr) {
        delete[] m_data;
        m_data = nullptr;
        m_width = 0;
        m_channels = 0;
        return *this;
    }
    const std::size_t bytes = rowBytes(other.m_width, other.m_channels);
    // The buffer is reused when the current row is at least as large. Its capacity is not stored,
    // so after 1024 bytes shrink to 64 it counts as 64, and a later row of 1024 allocates again.
    // Allocating before delete[] keeps the old row intact if new throws.
    if (m_data == nullptr || rowBytes(m_width, m_channels) < bytes) {
        unsigned char* larger = new unsigned char[bytes];
        delete[] m_data;
        m_data = larger;
    }
    std::memcpy(m_data, other.m_data, bytes);
    m_width = other.m_width;
    m_channels = other.m_channels;
    return *this;
}

bool texture1DData::operator==(const texture1DData& other) const
{
    if (m_width != other.m_width || m_channels != other.m_channels) return false;
    if ((m_data == nullptr) != (other.m_data == nullptr)) return false;
    return m_data == nullptr || std::memcmp(m_data, other.m_data, rowBytes(m_width, m_channels)) == 0;
}

// Orders by width, then channels, then bytes from the end: of two rows two bytes long, {9, 1} goes
// before {0, 2} because 1 is less than 2.
bool texture1DData::operator<(const texture1DData& other) const
{
    if (m_width != other.m_width) return m_width < other.m_width;
    if (m_channels != other.m_channels) return m_channels < other.m_channels;
    if (m_data == nullptr) return false;
    if (other.m_data == nullptr) return true;
    // The last byte weighs most.
    for (std::size_t i = rowBytes(m_width, m_channels); i-- > 0;)
        if (m_data[i] != other.m_data[i]) return m_data[i] < other.m_data[i];
    return false;
}

TextureParameters::color4::color4() : r(0), g(0), b(0), a(1) {}
TextureParameters::color4::color4(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
TextureParameters::color4::color4(float grey, float a) : r(grey), g(grey), b(grey), a(a) {}
TextureParameters::color4::color4(const color4& other) = default;
TextureParameters::color4& TextureParameters::color4::operator=(const color4& other) = default;
TextureParameters::color4& TextureParameters::color4::operator=(color4&& other) noexcept = default;

TextureParameters::TextureParameters(UnicodeString fileName, bool invert, bool isCube)
    : fileName(fileName), invert(invert), isCube(isCube), heightToNormal(false), bumpScale(1),
      smoothNormals(false), normalStrength(1), normalFormat(1), repeatU(0), repeatV(0), filter(0),
      borderColor(), channels(3), gain{1, 1, 1}, linearize(true), descriptorFlag(false), data1D(),
      derivativeMap(false), versionId()
{
}

// Builds on a file key with an empty name. If the given row is empty, isOneDimensional stays false
// and the key is compared as a file key.
TextureParameters::TextureParameters(const texture1DData& data)
    : TextureParameters(UnicodeString(), false, false)
{
    data1D = data;
    linearize = false;
}

TextureParameters::TextureParameters(const TextureParameters& other) = default;

// Moves copy: the source stays a usable key.
TextureParameters::TextureParameters(TextureParameters&& other)
    : TextureParameters(static_cast<const TextureParameters&>(other))
{
}

TextureParameters::~TextureParameters() = default;

TextureParameters& TextureParameters::operator=(const TextureParameters& other) = default;

TextureParameters& TextureParameters::operator=(TextureParameters&& other)
{
    return *this = static_cast<const TextureParameters&>(other);
}

bool TextureParameters::isOneDimensional() const
{
    return data1D.data() != nullptr;
}

TextureKeyOptions::TextureKeyOptions(const TextureParameters& key)
    : repeatU(key.repeatU), repeatV(key.repeatV), filter(key.filter), normalFormat(key.normalFormat),
      channels(key.channels), bumpScale(key.bumpScale),
      borderColor(key.borderColor), gain{key.gain[0], key.gain[1], key.gain[2]}, invert(key.invert),
      isCube(key.isCube), heightToNormal(key.heightToNormal), smoothNormals(key.smoothNormals),
      linearize(key.linearize), descriptorFlag(key.descriptorFlag), derivativeMap(key.derivativeMap)
{
}

// Only the options are copied; the name, version and row pointers lead into the key, which must
// outlive their use.
TextureKeyView::TextureKeyView(const TextureParameters& key)
    : fileName(key.fileName.units()), fileNameLength(key.fileName.length()),
      oneDimensional(key.data1D.data() != nullptr), versionId(key.versionId.units()),
      versionIdLength(key.versionId.length()), row(&key.data1D), options(key)
{
}

// Equality and order visit the same fields, so both come from this one walk.
int compareTextureKeys(const TextureKeyView& a, const TextureKeyView& b)
{
    // One-dimensional keys go before file keys. Among themselves they compare only row and filter,
    // so their other settings never separate them.
    if (a.oneDimensional != b.oneDimensional) return a.oneDimensional ? -1 : 1;
    if (a.oneDimensional) {
        if (int c = compareValues(*a.row, *b.row)) return c;
        return compareValues(a.options.filter, b.options.filter);
    }
    if (int c = compareUnits(a.fileName, a.fileNameLength, b.fileName, b.fileNameLength)) return c;
    if (int c = compareUnits(a.versionId, a.versionIdLength, b.versionId, b.versionIdLength)) return c;
    // A hit compares a key with its equal, which mostly has the very same bytes; equal bytes are equal
    // options in the order too (a NaN equals itself there), so only options that differ somewhere are walked.
    if (std::memcmp(&a.options, &b.options, sizeof a.options) == 0) return 0;
    // Differing bytes can still mean equal options, such as 0.0 against -0.0, or a bumpScale that
    // differs while heightToNormal is false.
    return compareFileKeyOptions(a.options, b.options);
}

bool TextureParameters::operator==(const TextureParameters& other) const
{
    return compareTextureKeys(TextureKeyView(*this), TextureKeyView(other)) == 0;
}

bool TextureParameters::operator<(const TextureParameters& other) const
{
    return compareTextureKeys(TextureKeyView(*this), TextureKeyView(other)) < 0;
}

} // namespace Ulvo::LumoraShaderInterface
