#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "Ulvo/Objects.h"
#include "lum/types.h"

#include <cstdint>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// The one parameter of every surface material; nothing in the library reads it, it is there for the host.
#define ULSI_AMATERIAL_PARAMETERS(X)                                                                         \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, IDString,                                         \
      ::Ulvo::LumoraShaderInterface::UnicodeString())

// Base of every surface material: the vertex varyings its shader reads, the binding of the scene's global
// clipping planes, and the host's instanced and y-up flags.
class ULSI_API AMaterial : public AShader {
public:
    // The numbers are part of the exported interface; the host maps them to vertex attribute layouts.
    enum vTypes : std::int32_t {
        VaryingFloat2 = 2,
        VaryingFloat3 = 3,
        VaryingFloat4 = 4,
        // The answer for an index outside the list.
        VaryingNone = 5,
    };
    enum vInterpretation : std::int32_t {
        VaryingGeneric = 0,
        VaryingUVSet1 = 8,
        VaryingUVSet2 = 9,
        VaryingUVSet3 = 10,
        VaryingUVSet4 = 11,
    };

    // One vertex varying. Equality and order look at the names only, compared byte-wise as unsigned.
    class ULSI_API varyingInfo {
    public:
        varyingInfo() = default;
        varyingInfo(const char* name, vTypes type, vInterpretation interpretation);
        varyingInfo(const varyingInfo& other);
        varyingInfo(varyingInfo&& other) noexcept;
        varyingInfo& operator=(const varyingInfo& other);
        varyingInfo& operator=(varyingInfo&& other) noexcept;
        ~varyingInfo();

        bool operator==(const varyingInfo& other) const;
        bool operator<(const varyingInfo& other) const;

        // Null for an entry without a name.
        const char* name() const { return m_name; }
        vTypes type() const { return m_type; }
        vInterpretation interpretation() const { return m_interpretation; }

    private:
        char* m_name = nullptr;
        vTypes m_type = VaryingNone;
        vInterpretation m_interpretation = VaryingGeneric;
    };

    // The name-ordered set that returnVaryingInfo fills; a name already present is not added again. Held in
    // one sorted array: every update of every material fills one.
    class ULSI_API varyingInfoData {
    public:
        using const_iterator = std::vector<varyingInfo>::const_iterator;

        varyingInfoData() = default;
        varyingInfoData(const varyingInfoData&) = default;
        varyingInfoData& operator=(const varyingInfoData& other);
        ~varyingInfoData();

        // The entry inserted first keeps its type and interpretation.
        void insert(const varyingInfo& info);
        void insert(varyingInfo&& info);

        int size() const { return static_cast<int>(m_entries.size()); }
        const_iterator begin() const { return m_entries.begin(); }
        const_iterator end() const { return m_entries.end(); }

    private:
        std::vector<varyingInfo> m_entries;
    };

    // Tells a decal which material lies under it, for one update; the hint does not own the material.
    class ULSI_API MaterialUpdateHint : public AShader::UpdateHint {
    public:
        MaterialUpdateHint() = default;
        explicit MaterialUpdateHint(AMaterial* baseMaterial) : m_baseMaterial(baseMaterial) {}
        MaterialUpdateHint(const MaterialUpdateHint&) = default;
        MaterialUpdateHint& operator=(const MaterialUpdateHint&) = default;
        ~MaterialUpdateHint() override;

        void BaseMaterial(AMaterial* baseMaterial) { m_baseMaterial = baseMaterial; }
        AMaterial* BaseMaterial() const { return m_baseMaterial; }

    private:
        AMaterial* m_baseMaterial = nullptr;
    };

    AMaterial();
    AMaterial(const AMaterial&) = delete;
    AMaterial& operator=(const AMaterial&) = delete;

    ULSI_DECLARE_PARAMETERS(ULSI_AMATERIAL_PARAMETERS)

    // Host settings that travel with a clone; the library reads them nowhere else.
    void instancedFlag(bool instanced) { m_instanced = instanced; }
    virtual bool instancedFlag() const;
    void materialYisUp(bool yIsUp) { m_yIsUp = yIsUp; }
    bool materialYisUp() const { return m_yIsUp; }

    // A copy of the renderer shader handle.
    lum::THandle getShaderHandle();

    // The varyings of the last successful update, in byte-wise name order. Outside 0 <= index < count:
    // null, VaryingNone and VaryingGeneric.
    int numVaryings() const { return m_numVaryings; }
    const char* varying(int index) const;
    vTypes varyingType(int index) const;
    vInterpretation varyingInterpretation(int index) const;
    // The first entry with that interpretation, or -1.
    int varyingIndex(vInterpretation interpretation) const;

    // The parameter that feeds the named procedural channel of the shader (name interned), or null.
    virtual const AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const;
    // Sends the host's clipping map unless it is the one sent last; force sends it all the same.
    virtual void setGlobalClippingPlanes(const Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer& planes,
                                         bool force);
    virtual bool isTransparent() const;

protected:
    ~AMaterial() override;

    // Takes the instanced and y-up flags when the source is a material.
    void copyNonParameterData(const AShader* source) override;
    // Rebuilds the varying list.
    void postUpdate() override;

    // True when the container's clipping map differs from the one sent last.
    bool IsUpdateGCPsNeeded(const Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer& planes) const;

    // A material adds each varying its shader reads.
    virtual void returnVaryingInfo(varyingInfoData& data);
    // The varyings of another material (null adds nothing), for a material that draws on one.
    void returnVaryingInfo(AMaterial* other, varyingInfoData& data);

private:
    void updateVaryingsList();

    bool m_instanced = true;
    lum::THandle m_clippingMap = lum::invalidHandle(lum::ClassTexture);
    int m_numVaryings = 0;
    // Its size is the capacity: it never shrinks, and entries from m_numVaryings on are stale.
    std::vector<varyingInfo> m_varyings;
    bool m_yIsUp = true;
};

} // namespace Ulvo::LumoraShaderInterface
