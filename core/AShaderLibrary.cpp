/*
 * Holds the state that all shader interfaces share: callbacks, locks, options, the image reader,
 * the default shader path and the shader factory. AShader::init fills it and AShader::shutdown
 * takes most of it down, while the Library functions give the rest of the library access to parts
 * of it. Messages are formatted here and passed to the callback under the message lock, so they go
 * nowhere until init has set one. Colour linearization is decided by the stored options, which a
 * debug variable can override.
 */
#include "UlvoLumoraShaderInterface/AShader.h"

#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "core/AShaderLibrary.h"
#include "core/BuiltinShaders.h"
#include "debugvars/DVarSystem.h"
#include "textures/DummyImageReader.h"

#include "lum/lum.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Ulvo::LumoraShaderInterface {

DVarBool usePrecompiledShaders("usePrecompiledShaders", false);
DVarInt LinearizationOverride("LinearizationOverride", -1);

namespace {

// Stands in for a host that gives no callback: the text goes to standard output as it is, and print
// messages only up to level 1.
class DummyMessageCallback final : public lum::IMessageCallback {
public:
    void print(int level, const char* text) override
    {
        // A message of level 2 or higher is dropped here; a callback supplied by the host receives
        // every level.
        if (level <= 1) write(text);
    }
    void warning(const char* text) override { write(text); }
    void error(const char* text) override { write(text); }
    void fatal(const char* text) override { write(text); }

private:
    static void write(const char* text)
    {
        if (text == nullptr) return;
        std::fputs(text, stdout);
        // Flushed at once, so the text is not left in the buffer if the process stops soon
        // afterwards.
        std::fflush(stdout);
    }
};

DummyMessageCallback& defaultMessageCallback()
{
    static DummyMessageCallback callback;
    return callback;
}

// The reader, the callback and the locks are borrowed and not deleted here, so they must outlive
// their use. The factory differs: the library holds one counted reference to it.
struct LibraryState {
    bool initialized = false;
    AImageReader* imageReader = nullptr;
    lum::IMessageCallback* messageCallback = nullptr;
    ALock* messageLock = nullptr;
    ALock* textureLock = nullptr;
    UnicodeString defaultShaderPath;
    ShaderOptions options;
    // A copy of the decision taken in init, so later changes to the options or the override do not
    // reach it by themselves.
    bool textureLinearization = false;
    ShaderFactory* factory = nullptr;

    // A host that unloads the library without shutdown still gives back the library's reference.
    ~LibraryState() { releaseFactory(); }
    void releaseFactory()
    {
        // The member is cleared before the reference is given up, so code run by the release
        // cannot find the old pointer. A second call, as when the destructor follows shutdown,
        // does nothing.
        ShaderFactory* released = factory;
        factory = nullptr;
        if (released != nullptr) released->ReleaseRef();
    }
};

LibraryState& state()
{
    // Built on first use, so it is ready even when called during another file's static
    // initialisation.
    static LibraryState libraryState;
    return libraryState;
}

// Constant-initialised, so interfaces made or ended during static initialisation or destruction still count.
std::atomic<int> liveInterfaces{0};

constexpr const char* kInterfacesStillExistWarning =
    "Lumora Shader Interface initialized without first deleting all interfaces, initialization may be "
    "unstable";

enum class MessageKind { Fatal, Error, Warning, Print };

// The formatted text is cut at 4095 bytes. Before init there is no callback, and the message is dropped.
void sendMessage(MessageKind kind, int level, const char* format, std::va_list arguments)
    ULSI_PRINTF_FORMAT(3, 0);
void sendMessage(MessageKind kind, int level, const char* format, std::va_list arguments)
{
    char text[4096];
    text[0] = '\0';
    // A null format or a formatting error yields an empty message, which is still delivered.
    if (format != nullptr && std::vsnprintf(text, sizeof text, format, arguments) < 0) text[0] = '\0';

    LibraryState& library = state();
    lum::IMessageCallback* callback = library.messageCallback;
    if (callback == nullptr) return;
    ALock* lock = library.messageLock != nullptr ? library.messageLock : DummyLock::shared();
    // Held for the whole callback, so messages from several threads arrive one at a time if the
    // host's lock excludes them.
    std::lock_guard<ALock> guard(*lock);
    switch (kind) {
    case MessageKind::Fatal:
        callback->fatal(text);
        break;
    case MessageKind::Error:
        callback->error(text);
        break;
    case MessageKind::Warning:
        callback->warning(text);
        break;
    case MessageKind::Print:
        // Only print carries a level; the other kinds pass 0, which is not used.
        callback->print(level, text);
        break;
    }
}

ShaderOptions::LinearizationMode effectiveMode(ShaderOptions::LinearizationMode storedMode)
{
    const int overrideMode = LinearizationOverride.value();
    // The override counts only inside the range of modes. Any other value leaves the stored mode
    // in force, and the check also keeps the cast within the enumeration.
    if (overrideMode >= ShaderOptions::LinearizationNone &&
        overrideMode <= ShaderOptions::LinearizationTexturesOnly)
        return static_cast<ShaderOptions::LinearizationMode>(overrideMode);
    return storedMode;
}

} // namespace

// ShaderOptions

void ShaderOptions::InputColorLinearization(LinearizationMode mode)
{
    m_mode = mode;
}

ShaderOptions::LinearizationMode ShaderOptions::InputColorLinearization() const
{
    // Worked out on each call, so a change of the override shows at the next read.
    return effectiveMode(m_mode);
}

bool ShaderOptions::InputColorTextureLinearization() const
{
    // True for both modes that linearize: textures only, and textures with parameters.
    return InputColorLinearization() != LinearizationNone;
}

bool ShaderOptions::InputColorParametersLinearization() const
{
    return InputColorLinearization() == LinearizationTexturesAndParameters;
}

// Colour linearization

float srgbToLinear(float c)
{
    // With parameter linearization off, colours pass through unchanged.
    if (!AShader::options().InputColorParametersLinearization()) return c;
    // Compared in single precision so that 0.04045 itself takes the linear segment.
    if (c <= 0.04045f) return c / 12.92f;
    // The power segment of the sRGB curve, computed in double and rounded once. For c = 0.5 it is
    // (0.555 / 1.055) to the power 2.4, about 0.214.
    return static_cast<float>(std::pow((static_cast<double>(c) + 0.055) / 1.055, 2.4));
}

lum::Vec3f AShader::linearizeColor(const lum::Vec3f& color)
{
    return lum::Vec3f{srgbToLinear(color.x), srgbToLinear(color.y), srgbToLinear(color.z)};
}

lum::Vec4f AShader::linearizeColor(const lum::Vec4f& color)
{
    // The fourth component is passed on as it is; only the three colour components follow the
    // curve.
    return lum::Vec4f{srgbToLinear(color.x), srgbToLinear(color.y), srgbToLinear(color.z), color.w};
}

// Start-up and shut-down

void AShader::init(AImageReader* imageReader, UnicodeString defaultShaderPath,
                   lum::IMessageCallback* messageCallback, ALock* textureLock, ALock* messageLock,
                   const ShaderOptions* options)
{
    LibraryState& library = state();
    // The lock and the callback are set first, because the warnings below are sent through them.
    library.messageLock = messageLock != nullptr ? messageLock : DummyLock::shared();
    library.messageCallback = messageCallback != nullptr ? messageCallback : &defaultMessageCallback();
    // Only a warning: start-up goes on with the existing interfaces still counted.
    if (liveInterfaces.load() > 0) warning("%s", kInterfacesStillExistWarning);

    // Must run before the linearization is read below, since that depends on a debug variable
    // which this call may set.
    DVar::startDVarSystem("ULVO_DEBUG_VAR_PORT", "ULVO_DEBUG_VAR_FILE");
    for (const std::string& text : takeDVarSystemWarnings())
        warning("%s", text.c_str());

    library.initialized = true;
    // An empty path, like null options, keeps the value already stored.
    if (!defaultShaderPath.empty()) library.defaultShaderPath = defaultShaderPath;
    library.textureLock = textureLock != nullptr ? textureLock : DummyLock::shared();
    if (options != nullptr) library.options = *options;
    // Follows the storing of the options, so that it reflects the new ones together with any
    // override.
    library.textureLinearization = library.options.InputColorTextureLinearization();
    library.imageReader = imageReader != nullptr ? imageReader : DummyImageReader::shared();
    registerBuiltinShaders(*shaderFactory());
}

void AShader::shutdown()
{
    LibraryState& library = state();
    library.initialized = false;
    library.defaultShaderPath.clear();
    library.imageReader = nullptr;
    // From here on messages are dropped, including those sent while the factory is being released.
    library.messageCallback = nullptr;
    library.messageLock = nullptr;
    library.releaseFactory();
    library.options = ShaderOptions();
}

const ShaderOptions& AShader::options()
{
    return state().options;
}

// Creates the factory on first request, even before init or after shutdown. The caller gets a
// borrowed pointer: the single AddRef is the library's own, and releaseFactory gives it back.
ShaderFactory* AShader::shaderFactory()
{
    LibraryState& library = state();
    if (library.factory == nullptr) {
        library.factory = new ShaderFactory();
        library.factory->AddRef();
    }
    return library.factory;
}

AImageReader* AShader::imageReader()
{
    return state().imageReader;
}

bool AShader::initialized()
{
    return state().initialized;
}

int AShader::debugGetNumberOfExistingShaderInterfaces()
{
    // Counts interfaces whose constructor has run and whose destructor has not, whether or not
    // they have a working shader.
    return liveInterfaces.load();
}

void AShader::debugSetDVarByName(const char* name, const char* value)
{
    DVar::set(name, value);
}

// Messages

void AShader::fatal(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    sendMessage(MessageKind::Fatal, 0, format, arguments);
    va_end(arguments);
}

void AShader::error(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    sendMessage(MessageKind::Error, 0, format, arguments);
    va_end(arguments);
}

void AShader::warning(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    sendMessage(MessageKind::Warning, 0, format, arguments);
    va_end(arguments);
}

void AShader::print(int level, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    sendMessage(MessageKind::Print, level, format, arguments);
    va_end(arguments);
}

// Library state for the rest of the library

namespace Library {

lum::IMessageCallback* messageCallback()
{
    // Null before init and after shutdown. Shader compilation passes it to the renderer directly,
    // so those messages do not go through sendMessage or its lock.
    return state().messageCallback;
}

const UnicodeString& defaultShaderPath()
{
    return state().defaultShaderPath;
}

ALock* textureLock()
{
    return state().textureLock;
}

void setTextureLock(ALock* lock)
{
    // Stored as given; it is init that replaces a null lock with the shared DummyLock.
    state().textureLock = lock;
}

bool textureLinearization()
{
    return state().textureLinearization;
}

void setTextureLinearization(bool linearize)
{
    // Replaces the value taken at init and leaves the options untouched, so the two can differ
    // until the next init.
    state().textureLinearization = linearize;
}

void interfaceConstructed()
{
    // Called by the AShader constructor and matched by interfaceDestroyed in its destructor. The
    // counter is atomic, so interfaces on different threads are not lost from the count.
    liveInterfaces.fetch_add(1);
}

void interfaceDestroyed()
{
    liveInterfaces.fetch_sub(1);
}

} // namespace Library

} // namespace Ulvo::LumoraShaderInterface
