/*
 * Keeps a counted reference to tone-mapping parameters and passes them to a shader.
 * UpdateToneMappingParameters stores new parameters and tells whether they still have to be
 * applied; ApplyToneMappingParameters then sends the switch and lets the parameters write
 * themselves. The reverse flag must be set before applying, because the switch is computed from
 * it.
 */
#include "UlvoLumoraShaderInterface/ToneMapping.h"

#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

using Ulvo::Lumora::ILumoraToneMappingParameters;

IToneMapping::IToneMapping() : toneMappingParameters(nullptr) {}

IToneMapping::IToneMapping(const IToneMapping& other)
    : toneMappingParameters(nullptr), reverseToneMappingEnabled(other.reverseToneMappingEnabled),
      sentToneMappingEnabled(other.sentToneMappingEnabled), toneMappingApplied(other.toneMappingApplied)
{
    // The new object gets its own reference to the shared parameters, which its destructor gives
    // back.
    ILumoraToneMappingParameters* shared = other.toneMappingParameters.load(std::memory_order_acquire);
    if (shared != nullptr) shared->AddRef();
    replaceParameters(shared);
}

IToneMapping& IToneMapping::operator=(const IToneMapping& other)
{
    // The reference is taken before the held object is released, so assigning a mix-in to itself keeps it.
    ILumoraToneMappingParameters* shared = other.toneMappingParameters.load(std::memory_order_acquire);
    if (shared != nullptr) shared->AddRef();
    replaceParameters(shared);
    reverseToneMappingEnabled = other.reverseToneMappingEnabled;
    sentToneMappingEnabled = other.sentToneMappingEnabled;
    toneMappingApplied = other.toneMappingApplied;
    return *this;
}

IToneMapping::~IToneMapping()
{
    replaceParameters(nullptr);
}

void IToneMapping::ReverseToneMappingEnabled(bool enabled)
{
    reverseToneMappingEnabled = enabled;
}

bool IToneMapping::ReverseToneMappingEnabled() const
{
    return reverseToneMappingEnabled;
}

// Takes over a reference the caller has already added and releases the one held before. Null just
// drops the held object.
void IToneMapping::replaceParameters(ILumoraToneMappingParameters* parameters)
{
    ILumoraToneMappingParameters* previous =
        toneMappingParameters.exchange(parameters, std::memory_order_acq_rel);
    if (previous != nullptr) previous->ReleaseRef();
}

bool IToneMapping::UpdateToneMappingParameters(ILumoraToneMappingParameters* parameters)
{
    ILumoraToneMappingParameters* held = toneMappingParameters.load(std::memory_order_acquire);
    if (held == nullptr && parameters == nullptr) return false;
    // Equal parameters keep the held object and take no reference to the new one. The answer is
    // true only while the held ones are still unapplied.
    if (held != nullptr && parameters != nullptr && held->IsEqual(*parameters)) return !toneMappingApplied;

    if (parameters != nullptr) parameters->AddRef();
    replaceParameters(parameters);
    toneMappingApplied = false;
    return true;
}

bool IToneMapping::ApplyToneMappingParameters(lum::THandle& shader)
{
    ILumoraToneMappingParameters* held = toneMappingParameters.load(std::memory_order_acquire);
    const bool enable = held != nullptr && reverseToneMappingEnabled;
    // The shader already has tone mapping off.
    if (!enable && !sentToneMappingEnabled) return true;
    {
        EditBracket<lum::Shader> edit(shader);
        if (!edit || edit->setUniform1b("u_tm_enabled", enable) != 0) return false;
        // Recorded only after the uniform was accepted, so a failed switch is sent again on the
        // next call.
        sentToneMappingEnabled = enable;
    }
    toneMappingApplied = held != nullptr && held->WriteToShader(shader);
    return toneMappingApplied;
}

} // namespace Ulvo::LumoraShaderInterface
