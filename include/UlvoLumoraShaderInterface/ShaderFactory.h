#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include <string>

#include "Ulvo/Objects.h"

namespace Ulvo::LumoraShaderInterface {

class AMaterial;
class LumoraShaderCode;

// The stems already expanded in one top-level generation.
using ShaderIncludeSet = Ulvo::Objects::_HashSet<const Ulvo::Objects::UStringA*>;

// Keeps a process-wide count of the live objects of T; T supplies the count
// functions. Assignment changes nothing: the number of objects stays the same.
template <typename T> class NetObjectCountImpl {
public:
    NetObjectCountImpl() { T::IncreaseNetObjectCount(); }
    NetObjectCountImpl(const NetObjectCountImpl&) { T::IncreaseNetObjectCount(); }
    NetObjectCountImpl& operator=(const NetObjectCountImpl&) { return *this; }
    ~NetObjectCountImpl() { T::DecreaseNetObjectCount(); }
};

// Registry of shader sources and generator of the texts the renderer compiles.
// Names are interned strings (Ulvo::Objects::InternA) and compared by pointer.
// Returned texts point into the factory's records: valid until that record is
// generated again or the factory goes. No lock: one thread at a time.
class ULSI_API ShaderFactory : public Ulvo::Objects::ARefCounted, public NetObjectCountImpl<ShaderFactory> {
public:
    ShaderFactory();
    ~ShaderFactory() override;
    ShaderFactory(const ShaderFactory&) = delete;
    ShaderFactory& operator=(const ShaderFactory&) = delete;

    // False, with nothing changed, when the name is already registered or a
    // pointer is null; otherwise stores a copy of the source.
    bool RegisterShader(const Ulvo::Objects::UStringA* name, const char* source);

    // The text last generated from the name's record (empty while never
    // generated); null when the name is not registered. Generates nothing.
    const char* GetStaticShaderCode(const Ulvo::Objects::UStringA* name) const;

    // The procedural graph signature the last generation of the name's record
    // was made for (empty for none); null when the name is not registered.
    const char* GetStaticShaderSignature(const Ulvo::Objects::UStringA* name) const;

    // The name's last generated text when it was generated under this very
    // name (not as an include, not as a variant) for the same graph signature
    // as this material's (none for a null material); an empty text otherwise,
    // so that the caller generates; null when the name is not registered.
    // Materials with procedural graphs find their reuse through CreateShader.
    const char* GetStaticShaderCodeForMaterial(const Ulvo::Objects::UStringA* name,
                                               const AMaterial* material) const;

    // Generates the text to compile for the name and the material (null for
    // interfaces that are not materials). *outName receives the name to
    // compile under: the given name, or for procedural graphs the name plus
    // "_" and eight hex digits of the graph hash. Null when the name is not
    // registered (*outName may then hold the variant name).
    const char* CreateShader(const Ulvo::Objects::UStringA* name, AMaterial* material,
                             const Ulvo::Objects::UStringA** outName);

    virtual int CurObjectCount() const;

    static int NetObjectCount();
    static void IncreaseNetObjectCount();
    static void DecreaseNetObjectCount();

protected:
    // Enters a whole copy of a record under the name; false when the name is
    // already registered.
    bool RegisterShader(const Ulvo::Objects::UStringA* name, const LumoraShaderCode* code);

    // Generates the name's record again inside a generation in progress (an
    // include); null when the name is not registered.
    const char* GetShaderCode(const Ulvo::Objects::UStringA* name, ShaderIncludeSet* includes,
                              AMaterial* material);

private:
    // What a generated text depends on, narrow: the procedural signature that names variants (given, as
    // the caller has it already) and every graph the material links, bitmaps included, which that
    // signature leaves out. Empty for no material.
    ULSI_LOCAL static std::string materialGraphs(const AMaterial* material, const UnicodeString& signature);
    friend class LumoraShaderCode;

    static int mNetObjectCount;
    // Owns its records; none is removed or replaced while the factory lives.
    Ulvo::Objects::_HashMap<const Ulvo::Objects::UStringA*, LumoraShaderCode*> m_registry;
};

} // namespace Ulvo::LumoraShaderInterface
