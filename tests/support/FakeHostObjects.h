#pragma once

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "Ulvo/Lumora/ToneMapping.h"

#include <atomic>
#include <vector>

namespace ulsi_test {

// Tone-mapping parameters as a host would hand them over, owned by the test
// (the count only records; reaching 0 deletes nothing). Two fakes compare
// equal when their exposures are equal. Counting and comparing are safe from
// several threads, as a host's reference count must be.
class FakeToneMappingParameters final : public Ulvo::Lumora::ILumoraToneMappingParameters {
public:
    explicit FakeToneMappingParameters(float exposure = 1.0f) : exposure_(exposure) {}
    ~FakeToneMappingParameters() = default;
    FakeToneMappingParameters(const FakeToneMappingParameters&) = delete;
    FakeToneMappingParameters& operator=(const FakeToneMappingParameters&) = delete;

    void AddRef() override { ++refCount_; }
    void ReleaseRef() override { --refCount_; }
    // Records the shader and answers the result set by setWriteResult (true at start).
    bool WriteToShader(lum::THandle shader) const override;
    bool IsEqual(const ILumoraToneMappingParameters& other) const override;

    float exposure() const { return exposure_; }
    int refCount() const { return refCount_.load(); }
    void setWriteResult(bool result) { writeResult_ = result; }
    // The shaders written to, in call order.
    const std::vector<lum::THandle>& writes() const { return writes_; }
    int compareCount() const { return compareCount_.load(); }

private:
    float exposure_;
    std::atomic<int> refCount_{0};
    bool writeResult_ = true;
    mutable std::vector<lum::THandle> writes_;
    mutable std::atomic<int> compareCount_{0};
};

// The clipping-plane container is a plain host value: tests construct
// Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer with the handle they want.

} // namespace ulsi_test
