/*
 * Keeps a material's list of varyings, hands the global clipping map to its shader and supplies
 * the defaults that derived materials replace. postUpdate() lets returnVaryingInfo() fill a set
 * ordered by name, and updateVaryingsList() copies that set into m_varyings, where the index-based
 * getters look. Those getters therefore answer from the last postUpdate(), not from parameters
 * changed since. Clipping runs apart from this: setGlobalClippingPlanes() remembers the last map
 * in m_clippingMap and leaves the shader alone while the map stays the same, unless forced.
 */
#include "UlvoLumoraShaderInterface/AMaterial.h"

#include "core/EditBracket.h"

#include "lum/lum.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Ulvo::LumoraShaderInterface {

namespace {

// The capacity the varying array starts from when it grows; most materials read fewer varyings.
constexpr int kMinimumVaryingCapacity = 16;

// Each varyingInfo owns its name through this copy, so the caller's string may go away afterwards.
// The array form of new must stay matched with the delete[] in the destructor and the assignments.
char* copyName(const char* name)
{
    if (name == nullptr) return nullptr;
    const std::size_t length = std::strlen(name) + 1;
    char* copy = new char[length];
    std::memcpy(copy, name, length);
    return copy;
}

// A nameless entry orders as the empty name, so a default entry never breaks the set's order.
const char* comparableName(const char* name)
{
    return name != nullptr ? name : "";
}

// Name, type and interpretation alike; the varyings' own equality reads the names only.
bool sameVarying(const AMaterial::varyingInfo& a, const AMaterial::varyingInfo& b)
{
    // Two null names are the same and a null name differs from an empty one, whereas operator==
    // treats null and "" as equal.
    const bool sameName = a.name() == nullptr || b.name() == nullptr ? a.name() == b.name()
                                                                     : std::strcmp(a.name(), b.name()) == 0;
    return sameName && a.type() == b.type() && a.interpretation() == b.interpretation();
}

} // namespace

AMaterial::varyingInfo::varyingInfo(const char* name, vTypes type, vInterpretation interpretation)
    : m_name(copyName(name)), m_type(type), m_interpretation(interpretation)
{
}

AMaterial::varyingInfo::varyingInfo(const varyingInfo& other)
    : m_name(copyName(other.m_name)), m_type(other.m_type), m_interpretation(other.m_interpretation)
{
}

AMaterial::varyingInfo::varyingInfo(varyingInfo&& other) noexcept
    : m_name(std::exchange(other.m_name, nullptr)), m_type(other.m_type),
      m_interpretation(other.m_interpretation)
{
}

AMaterial::varyingInfo& AMaterial::varyingInfo::operator=(varyingInfo&& other) noexcept
{
    // Without this test a self-move would free the name and then keep the pointer to the freed
    // memory.
    if (this == &other) return *this;
    delete[] m_name;
    m_name = std::exchange(other.m_name, nullptr);
    m_type = other.m_type;
    m_interpretation = other.m_interpretation;
    return *this;
}

AMaterial::varyingInfo& AMaterial::varyingInfo::operator=(const varyingInfo& other)
{
    if (this == &other) return *this;
    // The copy is made before the old name is freed, so an allocation that throws leaves this
    // entry as it was.
    char* name = copyName(other.m_name);
    delete[] m_name;
    m_name = name;
    m_type = other.m_type;
    m_interpretation = other.m_interpretation;
    return *this;
}

AMaterial::varyingInfo::~varyingInfo()
{
    delete[] m_name;
}

// strcmp compares the bytes as unsigned char, which is the order the host relies on.
bool AMaterial::varyingInfo::operator==(const varyingInfo& other) const
{
    return std::strcmp(comparableName(m_name), comparableName(other.m_name)) == 0;
}

bool AMaterial::varyingInfo::operator<(const varyingInfo& other) const
{
    return std::strcmp(comparableName(m_name), comparableName(other.m_name)) < 0;
}

AMaterial::varyingInfoData& AMaterial::varyingInfoData::operator=(const varyingInfoData& other)
{
    if (this != &other) m_entries = other.m_entries;
    return *this;
}

AMaterial::varyingInfoData::~varyingInfoData() = default;

void AMaterial::varyingInfoData::insert(const varyingInfo& info)
{
    insert(varyingInfo(info));
}

// Keeps the entries sorted by name with each name present once; the first entry of a name wins.
// With "bitangent" and "tangent" held, "normal" fails the test against the last entry,
// lower_bound() finds "tangent", and "normal" goes in before it. A second "tangent" is dropped
// there, even if its type or interpretation differs.
void AMaterial::varyingInfoData::insert(varyingInfo&& info)
{
    // One allocation for what most materials read.
    if (m_entries.capacity() == 0) m_entries.reserve(kMinimumVaryingCapacity);
    // Materials insert from tables in name order: most entries go at the end, after one comparison.
    if (m_entries.empty() || m_entries.back() < info) {
        m_entries.push_back(std::move(info));
        return;
    }
    const auto place = std::lower_bound(m_entries.begin(), m_entries.end(), info);
    if (place == m_entries.end() || info < *place) m_entries.insert(place, std::move(info));
}

AMaterial::MaterialUpdateHint::~MaterialUpdateHint() = default;

AMaterial::AMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_AMATERIAL_PARAMETERS);
}

AMaterial::~AMaterial() = default;

bool AMaterial::instancedFlag() const
{
    return m_instanced;
}

lum::THandle AMaterial::getShaderHandle()
{
    return getHandle();
}

const char* AMaterial::varying(int index) const
{
    // The bound is m_numVaryings, not the size of the array, because the array may be longer and
    // still hold entries from an earlier, larger list.
    return index >= 0 && index < m_numVaryings ? m_varyings[index].name() : nullptr;
}

AMaterial::vTypes AMaterial::varyingType(int index) const
{
    return index >= 0 && index < m_numVaryings ? m_varyings[index].type() : VaryingNone;
}

AMaterial::vInterpretation AMaterial::varyingInterpretation(int index) const
{
    return index >= 0 && index < m_numVaryings ? m_varyings[index].interpretation() : VaryingGeneric;
}

// Returns the first match in name order when several varyings share the interpretation, and -1
// when none has it.
int AMaterial::varyingIndex(vInterpretation interpretation) const
{
    for (int i = 0; i < m_numVaryings; ++i)
        if (m_varyings[i].interpretation() == interpretation) return i;
    return -1;
}

const AParameter* AMaterial::getProceduralParameterByName(const Ulvo::Objects::UStringA*) const
{
    return nullptr;
}

bool AMaterial::IsUpdateGCPsNeeded(const Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer& planes) const
{
    return planes.GetClippingMapHandle() != m_clippingMap;
}

// Sends the clipping map and the transparency hint that goes with it. With force the uniforms are
// written even if the map is the one already remembered.
void AMaterial::setGlobalClippingPlanes(const Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer& planes,
                                        bool force)
{
    if (!force && !IsUpdateGCPsNeeded(planes)) return;

    EditBracket<lum::Shader> shader(getHandle());
    m_clippingMap = planes.GetClippingMapHandle();
    if (!shader) return;

    shader->setUniformTexture1D("u_globalClippingMap", m_clippingMap);
    bool transparentHint = isTransparent();
    // A handle without an index means that there is no map: clipping goes off and the hint stays
    // what isTransparent() says. A handle with an index that is no longer valid ends the same way
    // through the other branch.
    if (!lum::hasIndex(m_clippingMap)) {
        shader->setUniform1b("u_globalClippingMapEnable", false);
    } else {
        const bool valid = lum::handle_internal::isValid(m_clippingMap);
        shader->setUniform1b("u_globalClippingMapEnable", valid);
        // Clipped geometry has holes, so the renderer must treat the material as see-through.
        if (valid) transparentHint = true;
    }
    shader->setUniform1b("_transparentHint", transparentHint);
}

bool AMaterial::isTransparent() const
{
    return true;
}

void AMaterial::copyNonParameterData(const AShader* source)
{
    AShader::copyNonParameterData(source);
    // A source of another kind gives null here, so it passes on what AShader copies and nothing
    // more. The clipping map and the varyings are not copied by this method.
    const auto* material = dynamic_cast<const AMaterial*>(source);
    if (material == nullptr) return;
    m_instanced = material->instancedFlag();
    m_yIsUp = material->materialYisUp();
}

void AMaterial::postUpdate()
{
    // The base class finishes its own step first, then the varyings are collected anew.
    AShader::postUpdate();
    updateVaryingsList();
}

void AMaterial::returnVaryingInfo(varyingInfoData&) {}

// Adds the varyings of another material to the same set, where names already present are kept as
// they are; a null material adds nothing.
void AMaterial::returnVaryingInfo(AMaterial* other, varyingInfoData& data)
{
    if (other != nullptr) other->returnVaryingInfo(data);
}

void AMaterial::updateVaryingsList()
{
    varyingInfoData collected;
    returnVaryingInfo(collected);

    m_numVaryings = collected.size();
    // The array grows but does not shrink: 3 varyings on an empty array make 16 entries, a later
    // 17 make 17, and going back to 3 only lowers m_numVaryings. This keeps the array at least as
    // long as the collected set, which the loop below relies on when it steps through both.
    if (m_numVaryings > static_cast<int>(m_varyings.size())) {
        m_varyings.clear();
        m_varyings.resize(static_cast<std::size_t>(std::max(m_numVaryings, kMinimumVaryingCapacity)));
    }
    // Most updates collect what the last one did: an entry already equal is not copied again.
    auto kept = m_varyings.begin();
    for (const varyingInfo& entry : collected) {
        if (!sameVarying(*kept, entry)) *kept = entry;
        ++kept;
    }
}

} // namespace Ulvo::LumoraShaderInterface
