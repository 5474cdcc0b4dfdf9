#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Export.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

struct ALightRecord;

// Base of every light. Besides its renderer shader a light owns a renderer entity that stands for it in the
// scene, a geometry for its visible shape and the entity's render attributes. The three exist from
// construction to destruction when the light is constructed after AShader::init, and stay the invalid
// handles for the light's whole life otherwise. The concrete light attaches its shader, transform and shape
// to the entity at each update; the host takes the entity with getLightHandle.
//
// A light cannot be duplicated: clone gives null. Construct a new one and set its parameters instead.
class ULSI_API ALight : public AShader {
public:
    // Never fails; creates the entity, geometry and render attributes only while the library is started.
    ALight();
    ALight(const ALight&) = delete;
    ALight& operator=(const ALight&) = delete;
    // Destroys the entity, the geometry and the render attributes, also those never created.
    ~ALight() override;

    // The entity for the host's scene; the invalid entity handle for a light constructed before init.
    lum::THandle getLightHandle() const;

    // The light's own flag; the debug variable "lightShapeVisible" may force what the shader receives, but
    // never changes this answer.
    bool isLightShapeVisible() const;
    // Keeps the flag in every case; a change is sent to the light's shader as "u_light_shape_visible" once
    // the light has a shader, and every shader the light makes receives the flag. A refused send is not
    // reported.
    void setLightShapeVisible(bool visible);

protected:
    // The shape geometry that the concrete light fills with GeometryHelper and attaches to the entity;
    // the invalid geometry handle for a light constructed before init.
    lum::THandle getGeometryLightHandle() const;

    // Sends the flag; false when the shader handle is invalid or the renderer refuses the uniform.
    bool updateHandle() override;
    // AShader::createNewLumoraShader on the generated road, then the shape flag to the new shader: a new
    // program starts without the values sent to the one before.
    bool createLightShader(const UnicodeString& name);
    void copyNonParameterData(const AShader* source) override;
    void postUpdate() override;

private:
    ALightRecord* m_lightRecord;
};

} // namespace Ulvo::LumoraShaderInterface
