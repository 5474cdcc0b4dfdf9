/*
 * Counts the references to the host's tone-mapping parameters and compares them by exposure.
 */
#include "HostToneMapping.h"

namespace ulsi_host {

HostToneMapping* HostToneMapping::create(float exposure)
{
    return new HostToneMapping(exposure);
}

void HostToneMapping::AddRef()
{
    // Relaxed order is enough, because the caller already holds a reference that keeps the object
    // alive.
    m_references.fetch_add(1, std::memory_order_relaxed);
}

void HostToneMapping::ReleaseRef()
{
    // The last holder sees every earlier holder's work before the object goes.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool HostToneMapping::WriteToShader(lum::THandle shader) const
{
    return lum::handleClass(shader) == lum::ClassShader && lum::hasIndex(shader);
}

bool HostToneMapping::IsEqual(const Ulvo::Lumora::ILumoraToneMappingParameters& other) const
{
    const auto* host = dynamic_cast<const HostToneMapping*>(&other);
    // The comparison is exact, so even a tiny change of exposure counts as new parameters.
    return host != nullptr && host->m_exposure == m_exposure;
}

} // namespace ulsi_host
