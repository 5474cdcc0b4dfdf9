#include "UlvoLumoraShaderInterface/AExtraColorAndAlpha.h"

#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

Ulvo::vec4<float>* copyColor(const Ulvo::vec4<float>* color)
{
    return color != nullptr ? new Ulvo::vec4<float>(*color) : nullptr;
}

} // namespace

AExtraColorAndAlpha::AExtraColorAndAlpha(const AExtraColorAndAlpha& other)
    : m_color(copyColor(other.m_color)), m_onlyAlpha(other.m_onlyAlpha)
{
}

AExtraColorAndAlpha& AExtraColorAndAlpha::operator=(const AExtraColorAndAlpha& other)
{
    if (this == &other) return *this;
    ExtraColorAndAlpha(other.m_color);
    m_onlyAlpha = other.m_onlyAlpha;
    return *this;
}

AExtraColorAndAlpha::~AExtraColorAndAlpha()
{
    delete m_color;
}

void AExtraColorAndAlpha::ExtraColorAndAlpha(const Ulvo::vec4<float>* color)
{
    // Copied before the old colour goes, so the mix-in's own colour may be passed back in.
    Ulvo::vec4<float>* copy = copyColor(color);
    delete m_color;
    m_color = copy;
}

bool AExtraColorAndAlpha::Apply(lum::THandle& shader) const
{
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return false;

    // A colour the host removed must leave the shader too; the call still reports that nothing was applied.
    if (m_color == nullptr) {
        edit->setUniform1b("u_extra_color_and_alpha_is_set", false);
        return false;
    }

    const lum::Vec4f color{m_color->x, m_color->y, m_color->z, m_color->w};
    // Every write is attempted, so one refused uniform does not hold back the others.
    bool written = edit->setUniform4f("u_extra_color_and_alpha", color) == 0;
    written = (edit->setUniform1b("u_extra_color_and_alpha_is_set", true) == 0) && written;
    if (color.w < 1.0f) written = (edit->setUniform1b("_transparentHint", true) == 0) && written;
    written = (edit->setUniform1b("u_extra_color_and_alpha_is_only_alpha", m_onlyAlpha) == 0) && written;
    return written;
}

} // namespace Ulvo::LumoraShaderInterface
