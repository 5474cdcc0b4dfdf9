/*
 * Creates shader interface objects from their names. One shared factory holds two maps: one filled
 * from a constant table when the factory is built, the other by hosts through registerInterface.
 * createInterface asks the host map first and the built-in map second, so a host can replace a
 * built-in kind under its own name. Objects made from a host record also receive that record's
 * shader path and destroy function; built-in ones are returned as constructed.
 */
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/AssetMaterials.h"
#include "UlvoLumoraShaderInterface/DecalAppearance.h"
#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"
#include "UlvoLumoraShaderInterface/Lights.h"
#include "UlvoLumoraShaderInterface/SunAndSkyEnvironment.h"
#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include <map>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct BuiltinInterface {
    const wchar_t* name;
    // Null until the class is part of the library; such a name yields no interface.
    InterfaceFactory::CreateFunction create;
};

// A creator for a class: `&createBuiltin<HardwoodWardMaterial>`.
template <typename T> AShader* createBuiltin()
{
    return new T();
}

// Rows in the order the factory enters them.
constexpr BuiltinInterface kBuiltinInterfaces[] = {
    {L"Mirror", &createBuiltin<Mirror2Material>},                  // Mirror2Material
    {L"SolidGlass", &createBuiltin<DielectricGlassMaterial>},      // DielectricGlassMaterial
    {L"Generic", &createBuiltin<GenericWardMaterial>},             // GenericWardMaterial
    {L"Hardwood", &createBuiltin<HardwoodWardMaterial>},           // HardwoodWardMaterial
    {L"Metal", &createBuiltin<MetalWardMaterial>},                 // MetalWardMaterial
    {L"Ceramic", &createBuiltin<CeramicWardMaterial>},             // CeramicWardMaterial
    {L"Glazing", &createBuiltin<Glazing2Material>},                // Glazing2Material
    {L"MasonryCMU", &createBuiltin<MasonryCMUWardMaterial>},       // MasonryCMUWardMaterial
    {L"MetallicPaint", &createBuiltin<MetallicPaint2Material>},    // MetallicPaint2Material
    {L"PlasticVinyl", &createBuiltin<PlasticVinylWardMaterial>},   // PlasticVinylWardMaterial
    {L"Stone", &createBuiltin<StoneWardMaterial>},                 // StoneWardMaterial
    {L"Water", &createBuiltin<DielectricWaterMaterial>},           // DielectricWaterMaterial
    {L"Concrete", &createBuiltin<ConcreteWardMaterial>},           // ConcreteWardMaterial
    {L"WallPaint", &createBuiltin<WallPaintWardMaterial>},         // WallPaintWardMaterial
    {L"DecalAppearance", &createBuiltin<DecalAppearanceMaterial>}, // DecalAppearanceMaterial
    {L"ZellMetal", &createBuiltin<ZellMetal>},                     // ZellMetal
    {L"ZellOpaque", &createBuiltin<ZellOpaque>},                   // ZellOpaque
    {L"ZellTransparent", &createBuiltin<ZellTransparent>},         // ZellTransparent
    {L"ZellLayered", &createBuiltin<ZellLayered>},                 // ZellLayered
    {L"ZellWood", &createBuiltin<ZellWood>},                       // ZellWood
    {L"ZellGlazing", &createBuiltin<ZellGlazing>},                 // ZellGlazing
    {L"GenericPhotometricLight", &createBuiltin<GenericPhotometricLight>}, // GenericPhotometricLight
    {L"StandardLight", &createBuiltin<StandardLight>},             // StandardLight
    {L"SunAndSkyLight", &createBuiltin<SunAndSkyLight>},           // SunAndSkyLight
    {L"SunAndSky", &createBuiltin<SunAndSkyEnvironment>},          // SunAndSkyEnvironment
};

} // namespace

struct InterfaceFactory::Records {
    struct HostRecord {
        CreateFunction create;
        DestroyFunction destroy;
        UnicodeString shaderPath;
    };
    std::map<UnicodeString, HostRecord> host;
    std::map<UnicodeString, CreateFunction> builtin;
};

InterfaceFactory* InterfaceFactory::m_pRef = nullptr;

// Made on first use, and again on the first call after releaseRef; a pointer kept across
// releaseRef is left dangling.
InterfaceFactory* InterfaceFactory::getRef()
{
    if (!m_pRef) m_pRef = new InterfaceFactory();
    return m_pRef;
}

void InterfaceFactory::releaseRef()
{
    // Host registrations go with the object: the next getRef builds a factory that knows the
    // built-in names only. Without a factory this does nothing, as deleting null is allowed.
    delete m_pRef;
    m_pRef = nullptr;
}

InterfaceFactory::InterfaceFactory() : m_records(new Records)
{
    // Needs the maps, which the initializer above has already allocated.
    initializeDefault();
}

InterfaceFactory::~InterfaceFactory()
{
    delete m_records;
}

void InterfaceFactory::initializeDefault()
{
    // Lookup goes by name, so the order of the rows does not affect it; of two rows with one name
    // the later would win.
    for (const BuiltinInterface& row : kBuiltinInterfaces)
        m_records->builtin[UnicodeString(row.name)] = row.create;
}

void InterfaceFactory::registerInterface(UnicodeString name, CreateFunction create, DestroyFunction destroy,
                                         UnicodeString shaderPath)
{
    // A record without a creator could only shadow a working name.
    if (!create) return;
    // Registering a name again replaces the whole record, path and destroy function included.
    // Registering "Metal" makes createInterface call the host's creator, while the
    // MetalWardMaterial entry stays untouched in the other map.
    m_records->host[name] = Records::HostRecord{create, destroy, shaderPath};
}

AShader* InterfaceFactory::createInterface(UnicodeString name) const
{
    const auto host = m_records->host.find(name);
    if (host != m_records->host.end()) {
        AShader* made = host->second.create();
        // A host creator that returns null ends the request: the built-in of the same name is not
        // tried instead.
        if (!made) return nullptr;
        // An empty path means none was given, so the object keeps whatever path it was constructed
        // with.
        if (!host->second.shaderPath.empty()) made->setShaderPath(host->second.shaderPath);
        // The factory keeps no pointer to the object, so the object itself has to carry its
        // destroy function.
        made->registerDestroyFunc(host->second.destroy);
        return made;
    }
    const auto builtin = m_records->builtin.find(name);
    // Covers both an unknown name and a row whose creator is null, which must not be called.
    if (builtin == m_records->builtin.end() || !builtin->second) return nullptr;
    return builtin->second();
}

} // namespace Ulvo::LumoraShaderInterface
