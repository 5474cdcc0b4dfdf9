#pragma once

#include "UlvoLumoraShaderInterface/AExtraColorAndAlpha.h"
#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"

#include "lum/types.h"

namespace lum {
class Shader;
}

namespace Ulvo::LumoraShaderInterface {

class TextureInfo;

// The tint every asset-schema material shares; the concrete updates send it as "u_commonTintEnable" and
// "u_commonTintColor".
#define ULSI_MARLMATERIAL_PARAMETERS(X)                                                                      \
    X(Value, bool, common_Tint_toggle, false)                                                                \
    X(Value, lum::Vec4f, common_Tint_color, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))

// Base of the materials whose parameters follow the material-asset schema. A decal takes the normal maps of
// the material under it through the normal-map queries.
class ULSI_API MarlMaterial : public AMaterial, public AExtraColorAndAlpha {
public:
    MarlMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_MARLMATERIAL_PARAMETERS)

    // A material without normal maps answers none. The map getters of materials that have maps return a new
    // copy the caller owns; the amount getters return the material's own parameter.
    virtual bool hasNormalMap0();
    virtual bool hasNormalMap1();
    virtual bool hasNormalProcedureMap();
    virtual TextureInfo* getNormalMap0();
    virtual TextureInfo* getNormalMap1();
    virtual int getNormalProcedureMap();
    virtual Parameter<float>* getNormalAmount0();
    virtual Parameter<float>* getNormalAmount1();
    virtual lum::Vec3f getProcedureTiling();

protected:
    ~MarlMaterial() override;

    // Adds the only-alpha flag of a source MarlMaterial; a clone starts without an extra colour.
    void copyNonParameterData(const AShader* source) override;

    // For a material that keeps its shader between updates: makes the named shader when there is none or
    // when the graphs of the linked textures differ from those it was made for, which madeFor records (a
    // text made for other graphs lacks what the update sends). True when the shader is ready.
    bool obtainShaderForGraphs(const wchar_t* name, UnicodeString& madeFor);
    // "u_commonTintEnable" and "u_commonTintColor", its red, green and blue linearized by the mode; null
    // (a refused edit) sends nothing.
    void sendCommonTint(lum::Shader* shader) const;
};

} // namespace Ulvo::LumoraShaderInterface
