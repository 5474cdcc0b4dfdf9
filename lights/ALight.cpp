/*
 * Gives a light its renderer side: an entity, a geometry and a set of render attributes, created
 * together in the constructor and destroyed with the light. Derived lights reach the entity and
 * geometry through the getters to bind a shader and a mesh. The light-shape flag is kept in the
 * record, so it can be set before a shader exists; it is sent when createLightShader succeeds,
 * when the flag changes on a light with a shader, and at each base update.
 */
#include "UlvoLumoraShaderInterface/ALight.h"

#include "core/EditBracket.h"
#include "lights/LightSupport.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

DVarTristate lightShapeVisible("lightShapeVisible", DVarTristate::unchanged);

struct ALightRecord {
    lum::THandle entity = lum::invalidHandle(lum::ClassEntity);
    lum::THandle geometry = lum::invalidHandle(lum::ClassGeometry);
    lum::THandle renderAttributes = lum::invalidHandle(lum::ClassRenderAttributes);
    bool lightShapeVisible = false;
};

namespace {

lum::THandle createObject(lum::HandleClass tag)
{
    const int index = lum::handle_internal::createInstance(lum::invalidHandle(tag));
    // A negative index is a failed creation and becomes the invalid handle of the same class, so
    // the class tag is kept.
    return index >= 0 ? lum::makeHandle(index, tag) : lum::invalidHandle(tag);
}

// Destroys the object, created or not, and leaves the handle invalid with its class tag.
void destroyObject(lum::THandle& handle)
{
    lum::handle_internal::destroy(handle);
    handle = lum::invalidHandle(static_cast<lum::HandleClass>(lum::handleClass(handle)));
}

} // namespace

bool applyLightShapeVisible(lum::THandle shader, bool visible)
{
    if (!lum::hasIndex(shader) || !lum::handle_internal::isValid(shader)) return false;
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return false;
    const DVarTristate::states forced = lightShapeVisible.value();
    const bool value = forced == DVarTristate::on ? true : forced == DVarTristate::off ? false : visible;
    return edit->setUniform1b("u_light_shape_visible", value) == 0;
}

ALight::ALight() : m_lightRecord(new ALightRecord())
{
    // Without a started library the three handles keep their invalid defaults, and nothing creates
    // them later.
    if (!initialized()) return;
    ALightRecord& record = *m_lightRecord;
    record.entity = createObject(lum::ClassEntity);
    record.geometry = createObject(lum::ClassGeometry);
    record.renderAttributes = createObject(lum::ClassRenderAttributes);

    // Constructed by the first light of a started library, so an override set by then still reaches it.
    static DVarBool SampleAsLight("SampleAsLight", true);
    {
        // The inner block ends this bracket before the entity is opened and given the attributes.
        EditBracket<lum::RenderAttributes> attributes(record.renderAttributes);
        if (attributes) {
            attributes->setAttribute1b(lum::RenderAttributeSampleAsLight, SampleAsLight.value());
            attributes->setAttribute1b(lum::RenderAttributeIsLight, true);
        }
    }
    EditBracket<lum::Entity> entity(record.entity);
    if (entity) entity->setRenderAttributes(record.renderAttributes);
}

ALight::~ALight()
{
    // The entity goes first, because it refers to the attributes destroyed after it.
    destroyObject(m_lightRecord->entity);
    destroyObject(m_lightRecord->geometry);
    destroyObject(m_lightRecord->renderAttributes);
    delete m_lightRecord;
}

lum::THandle ALight::getLightHandle() const
{
    return m_lightRecord->entity;
}

lum::THandle ALight::getGeometryLightHandle() const
{
    return m_lightRecord->geometry;
}

bool ALight::isLightShapeVisible() const
{
    return m_lightRecord->lightShapeVisible;
}

void ALight::setLightShapeVisible(bool visible)
{
    // An unchanged flag sends nothing, so a new override value reaches an existing shader through
    // updateHandle, which sends without comparing.
    if (visible == m_lightRecord->lightShapeVisible) return;
    m_lightRecord->lightShapeVisible = visible;
    // Before the first shader the renderer would refuse it; createLightShader sends it then.
    if (hasValidHandle()) applyLightShapeVisible(getHandle(), visible);
}

bool ALight::createLightShader(const UnicodeString& name)
{
    if (!createNewLumoraShader(name, UnicodeString(), false)) return false;
    applyLightShapeVisible(getHandle(), m_lightRecord->lightShapeVisible);
    return true;
}

bool ALight::updateHandle()
{
    return applyLightShapeVisible(getHandle(), m_lightRecord->lightShapeVisible);
}

void ALight::copyNonParameterData(const AShader*) {}

void ALight::postUpdate() {}

} // namespace Ulvo::LumoraShaderInterface
