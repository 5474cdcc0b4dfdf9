#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/Lock.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ParameterContainer.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "lum/types.h"

#include <cstdint>
#include <map>
#include <vector>

// Lets the compiler check every message call. Inside the library a format that is not a literal fails the
// build: outside text such as a path or a name is always an argument of a fixed format.
#if defined(__GNUC__) || defined(__clang__)
#define ULSI_PRINTF_FORMAT(formatIndex, firstArgument)                                                       \
    __attribute__((format(printf, formatIndex, firstArgument)))
#if defined(ULSI_BUILDING_LIBRARY)
#pragma GCC diagnostic error "-Wformat-security"
#endif
#else
#define ULSI_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

namespace lum {
class IMessageCallback;
}

namespace Ulvo::LumoraShaderInterface {

class AImageReader;
class ShaderFactory;
class TextureParameters;
class TextureRef;
class Texture;
class InterfaceUtil;
struct KeptGraphLeaves;
class ALight;

// How sRGB input colours are turned linear. The debug variable "LinearizationOverride" (0, 1 or 2)
// replaces the stored mode at every query.
class ULSI_API ShaderOptions {
public:
    enum LinearizationMode : std::int32_t {
        LinearizationNone = 0,
        LinearizationTexturesAndParameters = 1,
        LinearizationTexturesOnly = 2,
    };

    ShaderOptions() = default;
    ShaderOptions(const ShaderOptions&) = default;
    ShaderOptions& operator=(const ShaderOptions&) = default;

    void InputColorLinearization(LinearizationMode mode);
    // The effective mode: the override when it holds a valid mode, else the stored one.
    LinearizationMode InputColorLinearization() const;
    bool InputColorTextureLinearization() const;
    bool InputColorParametersLinearization() const;

private:
    LinearizationMode m_mode = LinearizationTexturesAndParameters;
};

// The parameters every interface has: the unit code of the scene's lengths and the photometric scale.
#define ULSI_ASHADER_PARAMETERS(X)                                                                           \
    X(Value, int, scene_unit, 8193)                                                                          \
    X(Value, float, photometric_scale, 1.0f)

// Base of every material, light and environment: parameters, one renderer shader handle and the update
// protocol. Interfaces are made by the factory or the host, duplicated with clone and ended with destroy.
class ULSI_API AShader : public ParameterContainer {
public:
    // Extra information the host hands to one update; the host owns it.
    class ULSI_API UpdateHint {
    public:
        virtual ~UpdateHint();
    };

    using DestroyFunc = void (*)(AShader*);

    AShader();
    AShader(const AShader&) = delete;
    AShader& operator=(const AShader&) = delete;

    // A new interface of the same class with its defaults, or null when the class cannot be duplicated.
    virtual AShader* instantiate() const;

    // Runs updateHandle and, when it succeeds, postUpdate; the hint is forgotten either way. The image reader
    // is asked each file's version once per update.
    bool update();
    void setUpdateHint(UpdateHint* hint);

    // The renderer shader handle, from construction to destruction; it carries a shader once creation
    // succeeded.
    lum::THandle& getHandle();
    // The shader library of the precompiled road for this interface.
    void setShaderPath(UnicodeString path);
    // Null clears it; a stored function replaces the deletion in destroy.
    void registerDestroyFunc(DestroyFunc destroyFunc);
    // Ends the interface: the registered destroy function disposes of it, else it is deleted.
    void destroy();
    // A new interface with the same parameter values, or null when instantiate gives none.
    AShader* clone();

    // Every pointer may be null: built-in defaults stand in for a missing callback and missing locks.
    static void init(AImageReader* imageReader, UnicodeString defaultShaderPath,
                     lum::IMessageCallback* messageCallback, ALock* textureLock, ALock* messageLock,
                     const ShaderOptions* options);
    static void shutdown();

    static lum::Vec3f linearizeColor(const lum::Vec3f& color);
    static lum::Vec4f linearizeColor(const lum::Vec4f& color);
    static const ShaderOptions& options();
    // Made with one library reference when there is none yet; hosts register their own sources here.
    static ShaderFactory* shaderFactory();

    static int debugGetNumberOfExistingShaderInterfaces();
    // Sets every debug variable of that name and keeps the text for variables constructed later.
    static void debugSetDVarByName(const char* name, const char* value);

    ULSI_DECLARE_PARAMETERS(ULSI_ASHADER_PARAMETERS)

protected:
    virtual ~AShader();

    // Obtains the renderer shader and writes its uniforms and textures; true when the shader is ready.
    virtual bool updateHandle() = 0;
    virtual UnicodeString shaderNameFilter(const UnicodeString& name) const;
    virtual void copyNonParameterData(const AShader* source);
    virtual void postUpdate();

    UpdateHint* getUpdateHint();
    void clearUpdateHint();
    lum::THandle& getActiveShader();
    bool hasValidHandle() const;

    // Gives the handle the named shader: with "usePrecompiledShaders" instantiated from the library (the
    // argument, else the shader path, else init's path, else "UlvoLumoraShaders"), otherwise generated by the
    // shader factory and compiled; tryStatic first tries the text last generated for the same graphs. False
    // leaves the interface without a valid shader and without a current name, so the next call tries again.
    bool createNewLumoraShader(UnicodeString name, UnicodeString library, bool tryStatic);

    // A renderer texture outside the shared cache, for the interface to fill; empty before init.
    static TextureRef createTextureHandle();
    // The graph descriptions of the linked textures of every parameter, in name order, without separators;
    // empty when no parameter links a texture. Valid until the next call.
    const UnicodeString& getShaderGraphDescription() const;
    static lum::Vec3f as3f(const lum::Vec4f& value);

    // printf-style text, cut at 4095 bytes, handed to the host's callback under the message lock; dropped
    // while the library is stopped. A fatal message stops nothing.
    static void fatal(const char* format, ...) ULSI_PRINTF_FORMAT(1, 2);
    static void error(const char* format, ...) ULSI_PRINTF_FORMAT(1, 2);
    static void warning(const char* format, ...) ULSI_PRINTF_FORMAT(1, 2);
    static void print(int level, const char* format, ...) ULSI_PRINTF_FORMAT(2, 3);

private:
    friend class Texture;
    friend class InterfaceUtil;
    friend class ALight;
    // Tells generated texts apart by the graphs they were made for.
    friend class ShaderFactory;

    struct Record;

    // The textures the interface's linked textures use, kept alive for its lifetime.
    std::map<TextureParameters, TextureRef>& textureCache();
    // The leaves of its graphs, one entry per linked parameter in parameter order.
    std::vector<KeptGraphLeaves>& keptGraphLeaves();
    static AImageReader* imageReader();
    static bool initialized();

    Record* m_record;
    UpdateHint* m_updateHint = nullptr;
};

} // namespace Ulvo::LumoraShaderInterface
