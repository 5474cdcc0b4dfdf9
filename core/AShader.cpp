/*
 * Implements the common part of a shader interface: its renderer handle, its update cycle, and the
 * making of the shader behind the handle. State that outlasts a call sits in a private Record,
 * which the constructor creates and the destructor deletes. An update calls updateHandle, then
 * postUpdate on success, and drops the hint at the end. createNewLumoraShader either loads a
 * precompiled shader from a library or has the shader factory supply text to compile, and both
 * roads store their outcome through Record::setResult. The graph description is kept between calls
 * and rebuilt when a linked parameter, its stamp or the code generator changes.
 */
#include "UlvoLumoraShaderInterface/AShader.h"

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "core/ShaderGraphVisitor.h"
#include "core/ShaderPreprocessor.h"
#include "textures/ImageVersionScope.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

// The shader library of the precompiled road when neither the caller, the interface nor init names one.
constexpr const wchar_t* kDefaultShaderLibrary = L"UlvoLumoraShaders";

// The renderer and the shader factory take narrow names; the empty name is the empty text, not null.
const char* narrowName(const UnicodeString& name)
{
    const char* text = name.c_str();
    return text != nullptr ? text : "";
}

} // namespace

// Owned by one AShader through a raw pointer. The handle and valid are separate facts: the handle
// can exist in the renderer while no shader has yet been made under it.
struct AShader::Record {
    lum::THandle handle = lum::invalidHandle(lum::ClassShader);
    UnicodeString shaderPath;
    // The name the handle last compiled or instantiated under successfully; empty otherwise.
    UnicodeString currentShaderName;
    bool valid = false;
    DestroyFunc destroyFunc = nullptr;
    // Keeps the textures of the interface's graphs alive between updates; released with the record.
    std::map<TextureParameters, TextureRef> textureTable;
    // The graph description last written, and the linked parameters and stamps it was written from: most
    // updates ask for it with the graphs unchanged.
    UnicodeString graphDescription;
    // One entry for each linked parameter, in the container's iteration order. The order matters,
    // because entries are compared by position.
    std::vector<std::pair<const AParameter*, std::uint64_t>> graphDescriptionStamps;
    const ProceduralCodegen* graphDescriptionCodegen = nullptr;
    std::vector<KeptGraphLeaves> graphLeaves;

    // Keeps the flag and the name in step. A failure clears the name, so the same request is tried
    // again next time instead of being taken as already done.
    bool setResult(bool made, const UnicodeString& name)
    {
        valid = made;
        if (made)
            currentShaderName = name;
        else
            currentShaderName.clear();
        return valid;
    }
};

AShader::UpdateHint::~UpdateHint() = default;

AShader::AShader() : m_record(new Record())
{
    ULSI_REGISTER_PARAMETERS(ULSI_ASHADER_PARAMETERS);
    Library::interfaceConstructed();
    const int index = lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassShader));
    // A negative index means that no instance was created; the handle then keeps the invalid value
    // from its initialiser.
    if (index >= 0) m_record->handle = lum::makeHandle(index, lum::ClassShader);
}

AShader::~AShader()
{
    // The handle lives inside the record, so it is destroyed before the record is deleted.
    // Deleting the record also releases the texture references kept for the graphs.
    lum::handle_internal::destroy(m_record->handle);
    m_record->handle = lum::invalidHandle(lum::ClassShader);
    Library::interfaceDestroyed();
    delete m_record;
}

AShader* AShader::instantiate() const
{
    // The base makes no copy of itself, and clone passes this null on to its caller.
    return nullptr;
}

UnicodeString AShader::shaderNameFilter(const UnicodeString& name) const
{
    return name;
}

void AShader::copyNonParameterData(const AShader*) {}

void AShader::postUpdate() {}

bool AShader::update()
{
    // Declared first so that the scope spans both updateHandle and postUpdate.
    ImageVersionScope versions;
    const bool ready = updateHandle();
    if (ready) postUpdate();
    // Runs after a failed update too, so a hint serves one update and must be set again for the
    // next.
    clearUpdateHint();
    return ready;
}

void AShader::setUpdateHint(UpdateHint* hint)
{
    // Keeps the bare pointer without taking ownership. The hint must stay alive until update, or
    // clearUpdateHint, drops it.
    m_updateHint = hint;
}

AShader::UpdateHint* AShader::getUpdateHint()
{
    return m_updateHint;
}

void AShader::clearUpdateHint()
{
    m_updateHint = nullptr;
}

lum::THandle& AShader::getHandle()
{
    // The reference points into the record, so it must not be used after the interface is
    // destroyed.
    return m_record->handle;
}

lum::THandle& AShader::getActiveShader()
{
    return m_record->handle;
}

bool AShader::hasValidHandle() const
{
    // Tells whether the last attempt to make a shader succeeded, not whether the renderer instance
    // exists. It is false until the first success.
    return m_record->valid;
}

void AShader::setShaderPath(UnicodeString path)
{
    m_record->shaderPath = path;
}

void AShader::registerDestroyFunc(DestroyFunc destroyFunc)
{
    m_record->destroyFunc = destroyFunc;
}

void AShader::destroy()
{
    if (m_record->destroyFunc != nullptr) {
        // The registered function takes over the disposal and may end this object, so no member is
        // touched after the call.
        m_record->destroyFunc(this);
        return;
    }
    // Without a registered function the interface must have been allocated with new.
    delete this;
}

AShader* AShader::clone()
{
    AShader* copy = instantiate();
    // Checked before copying, since a type that does not provide instantiate has no object to copy
    // into.
    if (copy == nullptr) return nullptr;
    copy->copyParameters(*this);
    copy->copyNonParameterData(this);
    return copy;
}

// Returns whether the handle now has a usable shader. Only the precompiled road skips work for a
// repeated name; the other road compiles on each call that finds text. The library argument
// matters only to the precompiled road, and tryStatic only to the other.
bool AShader::createNewLumoraShader(UnicodeString name, UnicodeString library, bool tryStatic)
{
    Record& record = *m_record;
    EditBracket<lum::Shader> shader(record.handle);

    if (usePrecompiledShaders.value()) {
        const UnicodeString filteredName = shaderNameFilter(name);
        // Compares the filtered name, because that is the one stored on success. After a failure
        // the stored name is empty, so a real name goes on to another attempt, while an empty name
        // returns the stored false.
        if (filteredName == record.currentShaderName) return record.valid;
        if (!shader) return record.setResult(false, filteredName);

        const UnicodeString& defaultPath = Library::defaultShaderPath();
        // The first non-empty name wins: the argument, then the interface's path, then the one
        // from init, then the built-in default. The pointer borrows from strings that outlive the
        // instantiate call.
        const wchar_t* shaderLibrary = !library.empty()             ? library.w_str()
                                       : !record.shaderPath.empty() ? record.shaderPath.w_str()
                                       : !defaultPath.empty()       ? defaultPath.w_str()
                                                                    : kDefaultShaderLibrary;
        const bool made = shader->instantiate(narrowName(filteredName), shaderLibrary, true) == 0;
        // Without this the host sees only updates that fail, each one trying again.
        if (!made)
            error("Precompiled shader \"%s\" could not be loaded from shader library \"%s\"",
                  narrowName(filteredName), narrowName(UnicodeString(shaderLibrary)));
        return record.setResult(made, filteredName);
    }

    if (!shader) return record.setResult(false, name);
    const Ulvo::Objects::UStringA* key = Ulvo::Objects::InternA(narrowName(name));
    // Null when this interface is not a material; the factory is then handed a null material.
    AMaterial* material = dynamic_cast<AMaterial*>(this);
    ShaderFactory* factory = shaderFactory();

    // Starts as the requested name, and CreateShader may put another in its place through the
    // pointer.
    const Ulvo::Objects::UStringA* compileName = key;
    const char* text = nullptr;
    // The last generated text serves only when it was made for this interface's graphs.
    if (tryStatic) text = factory->GetStaticShaderCodeForMaterial(key, material);
    // Reached when static text was not asked for, was not found or was empty.
    if (text == nullptr || *text == '\0') text = factory->CreateShader(key, material, &compileName);
    // An unregistered name has no text: the renderer is not asked to compile nothing.
    if (text == nullptr || compileName == nullptr) return record.setResult(false, name);

    const bool made = shader->compile(compileName->GetBuffer(), text, Library::messageCallback()) == 0;
    // Records the name that was really compiled, which can differ from the one requested.
    return record.setResult(made, UnicodeString::fromNarrow(compileName->GetBuffer()));
}

std::map<TextureParameters, TextureRef>& AShader::textureCache()
{
    return m_record->textureTable;
}

std::vector<KeptGraphLeaves>& AShader::keptGraphLeaves()
{
    return m_record->graphLeaves;
}

TextureRef AShader::createTextureHandle()
{
    // Before init and after shutdown the caller gets an empty reference and no texture is made.
    if (!initialized()) return TextureRef();
    return TextureRef(Texture::createUncachedHandle());
}

// The returned reference is to the kept string, so its content changes with a later rebuild. Copy
// it if it must last.
const UnicodeString& AShader::getShaderGraphDescription() const
{
    static const UnicodeString none;
    const ProceduralCodegen* codegen = proceduralCodegen();
    if (codegen == nullptr || codegen->parameterGraphName == nullptr) return none;

    Record& kept = *m_record;
    std::vector<std::pair<const AParameter*, std::uint64_t>>& stamps = kept.graphDescriptionStamps;
    // Another code generator could name the same graphs differently, so a change of generator
    // alone forces a rebuild.
    bool same = kept.graphDescriptionCodegen == codegen;
    std::size_t linked = 0;
    for (const AParameter* parameter : *this) {
        if (!parameter->hasLinkedTexture()) continue;
        // The bound is tested before the entry is read, as there may be more linked parameters now
        // than when the list was written.
        same = same && linked < stamps.size() && stamps[linked].first == parameter &&
               stamps[linked].second == parameter->graphStamp();
        ++linked;
    }
    // The count catches removals at the end. If A and B were recorded and only A is still linked,
    // A matches but 1 differs from 2, so the text is rebuilt.
    if (same && linked == stamps.size()) return kept.graphDescription;

    kept.graphDescription.clear();
    stamps.clear();
    for (const AParameter* parameter : *this) {
        if (!parameter->hasLinkedTexture()) continue;
        kept.graphDescription += codegen->parameterGraphName(parameter);
        // Appended in the same loop as the text, so that the stamps describe exactly the
        // parameters the text was built from.
        stamps.emplace_back(parameter, parameter->graphStamp());
    }
    kept.graphDescriptionCodegen = codegen;
    return kept.graphDescription;
}

lum::Vec3f AShader::as3f(const lum::Vec4f& value)
{
    return lum::Vec3f{value.x, value.y, value.z};
}

} // namespace Ulvo::LumoraShaderInterface
