#pragma once

#include <cstdint>

#include "lum/types.h"

// The renderer library: handles, the objects behind them and the message
// callback. Every change to an object happens between beginEdit and endEdit
// of its handle. Calls report failure through a non-zero int status (or a
// null object, or false); nothing throws.
namespace lum {

class IMessageCallback {
public:
    virtual ~IMessageCallback() = default;
    virtual void print(int level, const char* text) = 0;
    virtual void warning(const char* text) = 0;
    virtual void error(const char* text) = 0;
    virtual void fatal(const char* text) = 0;
};

enum EGeometryType : int {
    GeometryTypeTriangles = 0,
};

enum EGeometryAttribute : int {
    GeometryAttributeIndices = 0,
    GeometryAttributePositions = 1,
    GeometryAttributeNormals = 2,
};

enum ERenderAttribute : int {
    RenderAttributeSampleAsLight = 1,
    RenderAttributeIsLight = 2,
};

// Contents of a texture, handed to Texture::create. The field order is the
// renderer's.
struct TextureDescriptor {
    int dimension = 0; // 0 one-dimensional, 1 two-dimensional, 3 cube
    int texelType = 0; // 0 8-bit, 1 32-bit float, 2 8-bit colour to be linearized
    int channels = 0;  // components per texel, 1 to 4
    int mipmaps = 0;   // 1 builds mipmaps
    int wrapU = 0;
    int wrapV = 0;
    int reserved1 = 1; // the library always sets 1
    int width = 0;
    int height = 0;                      // 0 for a one-dimensional texture
    int reserved2 = 0;                   // the library always sets 0
    const void* texels = nullptr;        // width x max(height, 1) texels, rows in order
    const void* faces[6] = {};           // cube faces in side order, each width x height texels
    float borderColor[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    std::uint8_t flag = 0;
};

// Base of every object behind a handle; beginEdit yields it. Cast it to the
// class of the handle, or use as<T>(), which checks the class tag.
class Instance {
public:
    explicit Instance(THandle handle) : m_handle(handle) {}
    virtual ~Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    THandle handle() const { return m_handle; }

    // This object as T when its class is T's, else null.
    template <class T> T* as()
    {
        return handleClass(m_handle) == T::kClassTag ? static_cast<T*>(this) : nullptr;
    }

private:
    THandle m_handle;
};

class Shader : public Instance {
public:
    static constexpr int kClassTag = ClassShader;
    using Instance::Instance;

    // Checks and builds the shader from text in the renderer's shading
    // language; 0 when made. Diagnostics go to the callback's error (the
    // callback may be null). A failure leaves the shader without a program.
    int compile(const char* name, const char* text, IMessageCallback* callback);
    // Makes the shader from a precompiled shader library; 0 when the library
    // holds a shader of that name. A failure leaves the shader without a program.
    int instantiate(const char* name, const wchar_t* library, bool flag);

    // Each returns 0 when the program declares the uniform with a matching
    // type; non-zero (and the value is not taken) otherwise.
    int setUniform1b(const char* name, bool value);
    int setUniform1i(const char* name, int value);
    int setUniform1f(const char* name, float value);
    int setUniform2f(const char* name, const Vec2f& value);
    int setUniform2i(const char* name, const Vec2i& value);
    int setUniform3f(const char* name, const Vec3f& value);
    int setUniform4f(const char* name, const Vec4f& value);
    int setUniform2fv(const char* name, int count, const Vec2f* values);
    int setUniform3fv(const char* name, int count, const Vec3f* values);
    int setUniform3x3f(const char* name, bool transpose, const Mat3f& value);
    int setUniform4x4f(const char* name, bool transpose, const Mat4f& value);
    int setUniformTexture1D(const char* name, THandle texture);
    int setUniformTexture2D(const char* name, THandle texture);
    int setUniformTextureCube(const char* name, THandle texture);
};

class Texture : public Instance {
public:
    static constexpr int kClassTag = ClassTexture;
    using Instance::Instance;

    // Replaces the texture's contents; the texels are copied before it
    // returns. Non-zero (contents unchanged) for a descriptor it cannot read.
    int create(const TextureDescriptor& descriptor);
};

class Geometry : public Instance {
public:
    static constexpr int kClassTag = ClassGeometry;
    using Instance::Instance;

    // Starts the geometry afresh: every attribute set before is dropped.
    int init(EGeometryType type);
    // Attribute setters copy count elements; non-zero before init, for an
    // attribute of another element type, or a null array with count > 0.
    int setAttribute1iv(EGeometryAttribute attribute, int count, const int* values);
    int setAttribute3fv(EGeometryAttribute attribute, int count, const Vec3f* values);
    int setAttribute2fv(const char* name, int count, const Vec2f* values);
    int setAttribute3fv(const char* name, int count, const Vec3f* values);
};

class RenderAttributes : public Instance {
public:
    static constexpr int kClassTag = ClassRenderAttributes;
    using Instance::Instance;

    int setAttribute1b(ERenderAttribute attribute, bool value);
};

class Object : public Instance {
public:
    static constexpr int kClassTag = ClassEntity;
    using Instance::Instance;

    // A live geometry handle, or the invalid geometry handle to detach.
    int setGeometry(THandle geometry);
};

class Entity : public Object {
public:
    static constexpr int kClassTag = ClassEntity;
    using Object::Object;

    // A live shader handle, or the invalid shader handle to detach.
    int setShader(THandle shader);
    int setTransform(const Mat4f& transform);
    int setRenderAttributes(THandle renderAttributes);
};

namespace handle_internal {

// Index of a new instance of the class that the handle's tag names; the
// caller forms the handle with makeHandle. -1 for an unknown class tag (its
// handle is then the invalid handle of that tag).
int createInstance(THandle wantedClassWithAllIndexBitsSet);
// True when the handle names a live object.
bool isValid(THandle handle);
// Ends the object; harmless for the invalid handle or an ended object.
void destroy(THandle handle);
// The object behind a live handle, or null when the renderer refuses the
// edit. Brackets may nest. Close each with endEdit, also after a refusal.
Instance* beginEdit(THandle handle);
void endEdit(THandle handle);

// beginEdit, and the object as T, or null when refused or of another class.
// endEdit is due either way.
template <class T> T* beginEditAs(THandle handle)
{
    Instance* object = beginEdit(handle);
    return object ? object->as<T>() : nullptr;
}

} // namespace handle_internal

} // namespace lum
