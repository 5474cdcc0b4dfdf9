/*
 * Checks what a shader was sent against tables that tests write. expectUniformRows hands each row
 * to expectUniformRow, which takes the last recorded call of that name through lastCallOf and then
 * branches on the type held in the row's variant: it compares the recorded setter kind first and
 * the value after it, sending floats, vectors and matrices through expectFloatsNear.
 * expectNoRefusedUniform stands apart and looks at the status of each call instead. Nothing is
 * kept between calls, so the uniforms must have been sent before these functions run.
 */
#pragma once

// Expectations on the uniform calls a shader received, written as tables of rows: a uniform's name and the
// value of its last call, whose type also names the setter that must have sent it.

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace ulsi_test {

// A texture uniform's expectation: some live texture, or "no texture" (the invalid handle).
enum class TextureUniform { Live, None };

using ExpectedUniform = std::variant<bool, int, float, lum::Vec2f, lum::Vec2i, lum::Vec3f, lum::Vec4f,
                                     lum::Mat3f, lum::Mat4f, TextureUniform>;

// The literal's type picks the setter: 1 expects the int setter, 1.0f the float setter and true
// the bool setter.
struct UniformRow {
    const char* name;
    ExpectedUniform value;
};

// The last call of that name, or none.
inline std::optional<lum::recorder::UniformCall>
lastCallOf(const std::vector<lum::recorder::UniformCall>& calls, const std::string& name)
{
    // Walks from the newest call back, so a uniform sent twice is judged by its second value.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return *it;
    return std::nullopt;
}

inline bool wasSent(const std::vector<lum::recorder::UniformCall>& calls, const std::string& name)
{
    return lastCallOf(calls, name).has_value();
}

// Floats compare within tolerance times their size (at least 1).
inline void expectFloatsNear(const lum::recorder::UniformCall& call, const float* expected, int count,
                             float tolerance)
{
    // The count must match before the loop indexes call.floats. A failed ASSERT leaves only this
    // function; the caller carries on.
    ASSERT_EQ(static_cast<int>(call.floats.size()), count) << call.name;
    for (int i = 0; i < count; ++i) {
        // With tolerance 1e-5, an expected 200 allows 0.002 either way, while an expected 0.01
        // still allows 1e-5.
        const float scale = std::fmax(1.0f, std::fabs(expected[i]));
        EXPECT_NEAR(call.floats[i], expected[i], tolerance * scale) << call.name << " component " << i;
    }
}

inline void expectUniformRow(const std::vector<lum::recorder::UniformCall>& calls, const UniformRow& row,
                             float tolerance = 1e-5f)
{
    using lum::recorder::UniformKind;
    SCOPED_TRACE(row.name);
    const std::optional<lum::recorder::UniformCall> call = lastCallOf(calls, row.name);
    // Returning here keeps the visitor below from reading an empty optional.
    if (!call) {
        ADD_FAILURE() << row.name << " was not sent";
        return;
    }
    // The kind checks are EXPECTs, so a wrong setter and a wrong value are both reported for one
    // row.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                EXPECT_EQ(call->kind, UniformKind::Bool);
                EXPECT_EQ(call->asBool(), value);
            } else if constexpr (std::is_same_v<T, int>) {
                EXPECT_EQ(call->kind, UniformKind::Int);
                EXPECT_EQ(call->asInt(), value);
            } else if constexpr (std::is_same_v<T, float>) {
                EXPECT_EQ(call->kind, UniformKind::Float);
                expectFloatsNear(*call, &value, 1, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec2f>) {
                EXPECT_EQ(call->kind, UniformKind::Float2);
                const float expected[] = {value.x, value.y};
                expectFloatsNear(*call, expected, 2, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec2i>) {
                EXPECT_EQ(call->kind, UniformKind::Int2);
                // Integers compare exactly, and the vector comparison covers the count too.
                EXPECT_EQ(call->ints, (std::vector<int>{value.x, value.y}));
            } else if constexpr (std::is_same_v<T, lum::Vec3f>) {
                EXPECT_EQ(call->kind, UniformKind::Float3);
                const float expected[] = {value.x, value.y, value.z};
                expectFloatsNear(*call, expected, 3, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec4f>) {
                EXPECT_EQ(call->kind, UniformKind::Float4);
                const float expected[] = {value.x, value.y, value.z, value.w};
                expectFloatsNear(*call, expected, 4, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Mat3f>) {
                EXPECT_EQ(call->kind, UniformKind::Float3x3);
                // Matrix elements compare in the order they lie in m, with no transposing.
                expectFloatsNear(*call, value.m, 9, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Mat4f>) {
                EXPECT_EQ(call->kind, UniformKind::Float4x4);
                expectFloatsNear(*call, value.m, 16, tolerance);
            } else {
                EXPECT_EQ(call->kind, UniformKind::Texture2D);
                if (value == TextureUniform::None)
                    EXPECT_EQ(call->texture, lum::invalidHandle(lum::ClassTexture));
                else
                    EXPECT_TRUE(lum::recorder::texture(call->texture).live) << "no live texture";
            }
        },
        row.value);
}

// N is deduced from the array, so a table needs no count. A failing row does not stop the rows
// after it.
template <std::size_t N>
void expectUniformRows(const std::vector<lum::recorder::UniformCall>& calls, const UniformRow (&rows)[N],
                       float tolerance = 1e-5f)
{
    for (const UniformRow& row : rows)
        expectUniformRow(calls, row, tolerance);
}

// Every call the shader received was accepted.
inline void expectNoRefusedUniform(lum::THandle shader)
{
    for (const lum::recorder::UniformCall& call : lum::recorder::uniformCalls(shader))
        EXPECT_EQ(call.status, lum::recorder::StatusOk)
            << call.name << " (" << lum::recorder::uniformKindName(call.kind) << ") refused";
}

} // namespace ulsi_test
