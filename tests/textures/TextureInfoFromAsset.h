#pragma once

#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include "support/InMemoryAsset.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulsi_test {

// The description that createTextureInfo makes of `asset` connected under "diffuse", in the scene unit inch;
// null when it is not a Kind.
template <typename Kind> std::unique_ptr<Kind> createFrom(const InMemoryAsset& asset)
{
    using Ulvo::LumoraShaderInterface::TextureInfo;
    InMemoryAsset host("Generic");
    host.connect("diffuse", asset);
    std::unique_ptr<TextureInfo> made(TextureInfo::createTextureInfo(
        "diffuse", host, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionMedium));
    EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
    auto* kind = dynamic_cast<Kind*>(made.get());
    if (kind != nullptr) made.release();
    return std::unique_ptr<Kind>(kind);
}

} // namespace ulsi_test

// Every row of a parameter list holds the same value in a and b.
#define EXPECT_SAME_ROW(kind, type, suffix, ...)                                                             \
    EXPECT_TRUE(ulsiSameA.get_##suffix() == ulsiSameB.get_##suffix()) << #suffix;
#define EXPECT_SAME_VALUES(LIST, a, b)                                                                       \
    do {                                                                                                     \
        const auto& ulsiSameA = (a);                                                                         \
        const auto& ulsiSameB = (b);                                                                         \
        LIST(EXPECT_SAME_ROW)                                                                                \
    } while (0)
