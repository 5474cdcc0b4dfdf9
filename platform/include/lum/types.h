#pragma once

#include <cstdint>

// The renderer library's public types keep default visibility in a build that hides its own symbols, as
// the renderer exports them: a template instantiated on one of them (a parameter of a vector type) is
// otherwise hidden with it, and cannot be made outside the library that instantiated it.
#if defined(_WIN32)
#  define LUM_TYPE
#else
#  define LUM_TYPE __attribute__((visibility("default")))
#endif

// Value and handle types of the renderer library.
namespace lum {

struct LUM_TYPE Vec2f {
    float x = 0.0f, y = 0.0f;
    friend bool operator==(const Vec2f& a, const Vec2f& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Vec2f& a, const Vec2f& b) { return !(a == b); }
};

struct LUM_TYPE Vec3f {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    friend bool operator==(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const Vec3f& a, const Vec3f& b) { return !(a == b); }
};

struct LUM_TYPE Vec4f {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    friend bool operator==(const Vec4f& a, const Vec4f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Vec4f& a, const Vec4f& b) { return !(a == b); }
};

struct LUM_TYPE Vec2i {
    int x = 0, y = 0;
    friend bool operator==(const Vec2i& a, const Vec2i& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Vec2i& a, const Vec2i& b) { return !(a == b); }
};

// Storage order: element 3r + c is entry (r, c).
struct LUM_TYPE Mat3f {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    friend bool operator==(const Mat3f& a, const Mat3f& b)
    {
        for (int i = 0; i < 9; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
    friend bool operator!=(const Mat3f& a, const Mat3f& b) { return !(a == b); }
};

// Storage order: element 4r + c is entry (r, c); the translation lies in 12, 13, 14.
struct LUM_TYPE Mat4f {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    friend bool operator==(const Mat4f& a, const Mat4f& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
    friend bool operator!=(const Mat4f& a, const Mat4f& b) { return !(a == b); }
};

// Instance index << 4 | class tag. The invalid handle of a class has all 28
// index bits set, so it reads as a small negative number (-6 for a texture).
using THandle = std::int32_t;

enum HandleClass : std::int32_t {
    ClassEntity = 7,
    ClassShader = 8,
    ClassGeometry = 9,
    ClassTexture = 10,
    ClassRenderAttributes = 12,
};

constexpr THandle invalidHandle(HandleClass tag)
{
    return static_cast<THandle>(0xFFFFFFF0u | static_cast<std::uint32_t>(tag));
}
constexpr THandle makeHandle(std::int32_t index, HandleClass tag)
{
    return static_cast<THandle>((static_cast<std::uint32_t>(index) << 4) | static_cast<std::uint32_t>(tag));
}
constexpr int handleClass(THandle h)
{
    return static_cast<int>(static_cast<std::uint32_t>(h) & 0xFu);
}
constexpr std::int32_t handleIndex(THandle h)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h) >> 4);
}
constexpr bool hasIndex(THandle h)
{
    return (static_cast<std::uint32_t>(h) >> 4) != 0x0FFFFFFFu;
}

static_assert(invalidHandle(ClassTexture) == -6, "invalid texture handle");
static_assert(invalidHandle(ClassShader) == -8, "invalid shader handle");

} // namespace lum
