#pragma once

#include "Ulvo/Lumora/ToneMapping.h"

#include <atomic>

namespace ulsi_host {

// The host's tone-mapping parameters as a background receives them. The frame's tone mapping is the host's
// renderer's work; the library's background shaders read only the switch the background sends itself, so
// these parameters have no uniform of their own to write, and the exposure only tells two of them apart.
// Reference counted: made with one reference, the maker's, and deleted with the last.
class HostToneMapping final : public Ulvo::Lumora::ILumoraToneMappingParameters {
public:
    static HostToneMapping* create(float exposure);
    HostToneMapping(const HostToneMapping&) = delete;
    HostToneMapping& operator=(const HostToneMapping&) = delete;

    void AddRef() override;
    void ReleaseRef() override;
    // Nothing to write: true for a shader handle, false for the invalid one or another kind of handle.
    bool WriteToShader(lum::THandle shader) const override;
    // Equal to parameters of this class with the same exposure.
    bool IsEqual(const Ulvo::Lumora::ILumoraToneMappingParameters& other) const override;

    float exposure() const { return m_exposure; }

private:
    explicit HostToneMapping(float exposure) : m_exposure(exposure) {}
    ~HostToneMapping() = default;

    const float m_exposure;
    std::atomic<int> m_references{1};
};

} // namespace ulsi_host
