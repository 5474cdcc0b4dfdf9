/*
 * One real update is turned into a list of steps, which can then be replayed any number of times
 * on the same shader handle. stepsOfOneUpdate empties the recorder, runs the update and joins two
 * records of it: the call log gives the order, the uniform calls give the values. replaySteps
 * walks that list, reopening the edits and passing each setter to replayUniform. Calls on other
 * handles are left out of the list.
 */
#pragma once

// The floor of an interface's update: the renderer calls it makes on its shader (edit brackets and uniform
// setters, names and values as recorded), made again straight on the stand-in, with the values decoded
// beforehand so the replay pays for the calls alone.

#include "UlvoLumoraShaderInterface/AShader.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ulsi_bench {

// Begin and End steps use nothing but kind. A Uniform step holds its value in every decoded form
// at once, and call.kind decides which one the replay reads.
struct ShaderStep {
    enum Kind { Begin, End, Uniform };
    Kind kind = Uniform;
    lum::recorder::UniformCall call;
    lum::Vec2f vec2;
    lum::Vec2i vec2i;
    lum::Vec3f vec3;
    lum::Vec4f vec4;
    lum::Mat3f mat3;
    lum::Mat4f mat4;
    std::vector<lum::Vec2f> vec2s;
    std::vector<lum::Vec3f> vec3s;
};

inline ShaderStep bracketStep(ShaderStep::Kind kind)
{
    ShaderStep step;
    step.kind = kind;
    return step;
}

// Decodes without looking at call.kind, so the accessors are also called on values of another
// kind.
inline ShaderStep uniformStep(const lum::recorder::UniformCall& call)
{
    ShaderStep step;
    step.call = call;
    step.vec2 = call.asVec2f();
    step.vec2i = call.asVec2i();
    step.vec3 = call.asVec3f();
    step.vec4 = call.asVec4f();
    step.mat3 = call.asMat3f();
    step.mat4 = call.asMat4f();
    // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned size.
    // Five floats give two pairs and the fifth is dropped.
    for (std::size_t i = 0; i + 1 < call.floats.size(); i += 2)
        step.vec2s.push_back({call.floats[i], call.floats[i + 1]});
    for (std::size_t i = 0; i + 2 < call.floats.size(); i += 3)
        step.vec3s.push_back({call.floats[i], call.floats[i + 1], call.floats[i + 2]});
    return step;
}

// The calls of one update of the interface on its own shader, in order. Forgets the renderer's history
// first; updated tells whether the update succeeded.
inline std::vector<ShaderStep> stepsOfOneUpdate(Ulvo::LumoraShaderInterface::AShader& interface,
                                                bool& updated)
{
    // Read before the update, so the interface must already own the shader it will write to; the
    // benchmarks run a first update for this.
    const lum::THandle shader = interface.getHandle();
    lum::recorder::reset();
    updated = interface.update();
    const std::vector<lum::recorder::UniformCall> calls = lum::recorder::uniformCalls(shader);
    std::vector<ShaderStep> steps;
    // Index of the next unused value: the nth setter in the log takes calls[n], which holds only
    // while both records keep the same order.
    std::size_t next = 0;
    for (const lum::recorder::CallEntry& entry : lum::recorder::callLog()) {
        if (entry.handle != shader) continue;
        if (entry.op == "beginEdit") steps.push_back(bracketStep(ShaderStep::Begin));
        if (entry.op == "endEdit") steps.push_back(bracketStep(ShaderStep::End));
        // rfind from position 0 matches only a prefix, so this accepts every setter whatever its
        // suffix.
        if (entry.op.rfind("setUniform", 0) == 0 && next < calls.size())
            steps.push_back(uniformStep(calls[next++]));
    }
    return steps;
}

inline std::size_t uniformCount(const std::vector<ShaderStep>& steps)
{
    std::size_t count = 0;
    for (const ShaderStep& step : steps)
        count += step.kind == ShaderStep::Uniform ? 1 : 0;
    return count;
}

// Scalars are read from the recorded call, wider values from the step's decoded fields. A kind
// without a case makes no call.
inline void replayUniform(lum::Shader& shader, const ShaderStep& step)
{
    using Kind = lum::recorder::UniformKind;
    const lum::recorder::UniformCall& call = step.call;
    const char* name = call.name.c_str();
    switch (call.kind) {
    case Kind::Bool:
        shader.setUniform1b(name, call.asBool());
        break;
    case Kind::Int:
        shader.setUniform1i(name, call.asInt());
        break;
    case Kind::Float:
        shader.setUniform1f(name, call.asFloat());
        break;
    case Kind::Float2:
        shader.setUniform2f(name, step.vec2);
        break;
    case Kind::Int2:
        shader.setUniform2i(name, step.vec2i);
        break;
    case Kind::Float3:
        shader.setUniform3f(name, step.vec3);
        break;
    case Kind::Float4:
        shader.setUniform4f(name, step.vec4);
        break;
    case Kind::Float2Array:
        shader.setUniform2fv(name, call.count, step.vec2s.data());
        break;
    case Kind::Float3Array:
        shader.setUniform3fv(name, call.count, step.vec3s.data());
        break;
    case Kind::Float3x3:
        shader.setUniform3x3f(name, call.transpose, step.mat3);
        break;
    case Kind::Float4x4:
        shader.setUniform4x4f(name, call.transpose, step.mat4);
        break;
    case Kind::Texture1D:
        shader.setUniformTexture1D(name, call.texture);
        break;
    case Kind::Texture2D:
        shader.setUniformTexture2D(name, call.texture);
        break;
    case Kind::TextureCube:
        shader.setUniformTextureCube(name, call.texture);
        break;
    }
}

// The steps made again on the shader, each bracket as the update opened it.
inline void replaySteps(lum::THandle handle, const std::vector<ShaderStep>& steps)
{
    lum::Shader* shader = nullptr;
    // Edits may nest: for Begin, Begin, End, End the depth runs 1, 2, 1, 0, and the shader from
    // the outermost Begin serves until the last End.
    int depth = 0;
    for (const ShaderStep& step : steps) {
        if (step.kind == ShaderStep::Begin) {
            lum::Shader* edited = lum::handle_internal::beginEditAs<lum::Shader>(handle);
            if (depth++ == 0) shader = edited;
        }
        if (step.kind == ShaderStep::End) {
            lum::handle_internal::endEdit(handle);
            if (--depth == 0) shader = nullptr;
        }
        // A uniform outside any bracket, or after an outermost Begin that returned null, is
        // skipped.
        if (step.kind == ShaderStep::Uniform && shader != nullptr) replayUniform(*shader, step);
    }
}

} // namespace ulsi_bench
