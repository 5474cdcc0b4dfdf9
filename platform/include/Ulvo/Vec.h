#pragma once

namespace Ulvo {

template <typename T> struct vec2 {
    T x{}, y{};
    friend bool operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const vec2& a, const vec2& b) { return !(a == b); }
};

// Colours keep red, green, blue, alpha in x, y, z, w.
template <typename T> struct vec4 {
    T x{}, y{}, z{}, w{};
    friend bool operator==(const vec4& a, const vec4& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const vec4& a, const vec4& b) { return !(a == b); }
};

} // namespace Ulvo
