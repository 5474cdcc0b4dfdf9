#include "support/FakeHostObjects.h"

namespace ulsi_test {

bool FakeToneMappingParameters::WriteToShader(lum::THandle shader) const
{
    writes_.push_back(shader);
    return writeResult_;
}

bool FakeToneMappingParameters::IsEqual(const ILumoraToneMappingParameters& other) const
{
    ++compareCount_;
    const auto* fake = dynamic_cast<const FakeToneMappingParameters*>(&other);
    return fake && fake->exposure_ == exposure_;
}

} // namespace ulsi_test
