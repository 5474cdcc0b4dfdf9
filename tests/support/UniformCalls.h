#pragma once

// Expectations on the uniform calls the renderer stand-in recorded for one shader: the last call of a name,
// a table of expected values by kind, and the check that the shader declared every uniform it was sent.

#include "UlvoLumoraShaderInterface/AMaterial.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulsi_test {

namespace recorder = lum::recorder;

constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);

inline std::vector<std::string> namesOf(const std::vector<recorder::UniformCall>& calls)
{
    std::vector<std::string> names;
    for (const recorder::UniformCall& call : calls)
        names.push_back(call.name);
    return names;
}

// Every call, the graph uniforms included, was accepted by the shader.
inline void expectNoRefusedUniform(lum::THandle shader)
{
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader))
        EXPECT_EQ(call.status, recorder::StatusOk)
            << call.name << " (" << recorder::uniformKindName(call.kind) << ") refused";
}

// The last call of that name, or none.
inline std::optional<recorder::UniformCall> lastCallOf(const std::vector<recorder::UniformCall>& calls,
                                                       const std::string& name)
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return *it;
    return std::nullopt;
}

// The last call of that name; fails the test when there is none.
inline std::optional<recorder::UniformCall> lastCall(const std::vector<recorder::UniformCall>& calls,
                                                     const std::string& name)
{
    std::optional<recorder::UniformCall> call = lastCallOf(calls, name);
    if (!call) ADD_FAILURE() << name << " was not sent";
    return call;
}

// The value of a bool uniform that must have been sent.
inline bool lastBool(const std::vector<recorder::UniformCall>& calls, const std::string& name)
{
    const std::optional<recorder::UniformCall> call = lastCall(calls, name);
    return call.has_value() && call->asBool();
}

inline bool wasSent(const std::vector<recorder::UniformCall>& calls, const std::string& name)
{
    return lastCallOf(calls, name).has_value();
}

// A texture uniform's expectation: some live texture, or "no texture".
enum class Texture2D { Live, None };
enum class Texture1D { Live, None };
// A matrix sent with the transpose flag on; a plain lum::Mat3f or lum::Mat4f expects it off.
template <typename Matrix> struct TransposedMatrix {
    Matrix matrix;
};
using Transposed = TransposedMatrix<lum::Mat3f>;
using Transposed4x4 = TransposedMatrix<lum::Mat4f>;
using Expected = std::variant<bool, int, float, lum::Vec2f, lum::Vec2i, lum::Vec3f, lum::Vec4f, lum::Mat3f,
                              Transposed, lum::Mat4f, Transposed4x4, Texture2D, Texture1D>;

struct Row {
    const char* name;
    Expected value;
};

constexpr float kTolerance = 1e-5f;

// Floats compare within the tolerance times their size, at least 1.
inline void expectFloats(const recorder::UniformCall& call, const float* expected, int count,
                         float tolerance = kTolerance)
{
    ASSERT_EQ(static_cast<int>(call.floats.size()), count) << call.name;
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(call.floats[i], expected[i], tolerance * std::fmax(1.0f, std::fabs(expected[i])))
            << call.name << " component " << i;
}

// The last call of the row's name has the row's kind and value.
inline void expectRow(const std::vector<recorder::UniformCall>& calls, const Row& row,
                      float tolerance = kTolerance)
{
    using recorder::UniformKind;
    SCOPED_TRACE(row.name);
    const std::optional<recorder::UniformCall> call = lastCall(calls, row.name);
    if (!call) return;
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
                expectFloats(*call, &value, 1, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec2f>) {
                EXPECT_EQ(call->kind, UniformKind::Float2);
                expectFloats(*call, &value.x, 2, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec2i>) {
                EXPECT_EQ(call->kind, UniformKind::Int2);
                EXPECT_EQ(call->ints, (std::vector<int>{value.x, value.y}));
            } else if constexpr (std::is_same_v<T, lum::Vec3f>) {
                EXPECT_EQ(call->kind, UniformKind::Float3);
                expectFloats(*call, &value.x, 3, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec4f>) {
                EXPECT_EQ(call->kind, UniformKind::Float4);
                expectFloats(*call, &value.x, 4, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Mat3f> || std::is_same_v<T, Transposed>) {
                constexpr bool transposed = std::is_same_v<T, Transposed>;
                EXPECT_EQ(call->kind, UniformKind::Float3x3);
                EXPECT_EQ(call->transpose, transposed);
                if constexpr (transposed)
                    expectFloats(*call, value.matrix.m, 9, tolerance);
                else
                    expectFloats(*call, value.m, 9, tolerance);
            } else if constexpr (std::is_same_v<T, lum::Mat4f> || std::is_same_v<T, Transposed4x4>) {
                constexpr bool transposed = std::is_same_v<T, Transposed4x4>;
                EXPECT_EQ(call->kind, UniformKind::Float4x4);
                EXPECT_EQ(call->transpose, transposed);
                if constexpr (transposed)
                    expectFloats(*call, value.matrix.m, 16, tolerance);
                else
                    expectFloats(*call, value.m, 16, tolerance);
            } else {
                EXPECT_EQ(call->kind,
                          (std::is_same_v<T, Texture2D> ? UniformKind::Texture2D : UniformKind::Texture1D));
                if (value == T::None) {
                    EXPECT_EQ(call->texture, kNoTexture);
                } else {
                    EXPECT_NE(call->texture, kNoTexture);
                    EXPECT_TRUE(recorder::texture(call->texture).live);
                }
            }
        },
        row.value);
}

template <std::size_t N>
void expectRows(const std::vector<recorder::UniformCall>& calls, const Row (&rows)[N],
                float tolerance = kTolerance)
{
    for (const Row& row : rows)
        expectRow(calls, row, tolerance);
}

// The names of a material's varyings after its last update, in its order.
inline std::vector<std::string> varyingNamesOf(const Ulvo::LumoraShaderInterface::AMaterial& material)
{
    std::vector<std::string> names;
    for (int i = 0; i < material.numVaryings(); ++i)
        names.push_back(material.varying(i));
    return names;
}

} // namespace ulsi_test
