/*
 * Builds a bitmap description that stands in for another texture description, using the fallback
 * file, offset and scale which that one supplies. The placement is not stored in the new bitmap
 * but multiplied into the caller's matrix, so the two results belong together. Repeat flags are
 * carried over for three kinds, recognised by their run-time type.
 */
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "core/InterfaceUtilTransforms.h"

#include <optional>

namespace Ulvo::LumoraShaderInterface {

namespace {

// a*b in storage-order numbering.
lum::Mat3f multiply(const lum::Mat3f& a, const lum::Mat3f& b)
{
    lum::Mat3f product;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a[3 * row + k] * b[3 * k + column];
            product[3 * row + column] = sum;
        }
    return product;
}

TextureInfo_UnifiedBitmap::textureRepeatMode repeatModeOf(bool repeats)
{
    // A non-repeating axis is mode 2, not 1, so the flag cannot be cast directly.
    return static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(repeats ? 0 : 2);
}

struct RepeatFlags {
    bool x;
    bool y;
};

template <typename Kind> std::optional<RepeatFlags> repeatFlagsOf(const TextureInfo& info)
{
    const auto* kind = dynamic_cast<const Kind*>(&info);
    // No value means another kind, which differs from a match with both flags false: the caller
    // tries the next kind only in the first case.
    if (kind == nullptr) return std::nullopt;
    return RepeatFlags{kind->get_repeatX(), kind->get_repeatY()};
}

} // namespace

// The caller owns the result; UpdateTexture holds it in a unique_ptr. When null is returned,
// transform is as it was, since both early returns come before it is changed.
TextureInfo_UnifiedBitmap* InterfaceUtil::CreateFallbackTextureInfo(const TextureInfo* info,
                                                                    lum::Mat3f& transform)
{
    if (info == nullptr) return nullptr;
    const UnicodeString fileName = info->get_fallbackFileName();
    if (fileName.empty()) return nullptr;

    auto* bitmap = new TextureInfo_UnifiedBitmap();
    bitmap->set_fileName(fileName);

    const lum::Mat4f placement = composeTransform3D(info->get_fallbackOffset(), info->get_fallbackScale(),
                                                    lum::Vec3f{0.0f, 0.0f, 0.0f});
    // The placement is the right-hand operand; matrix products do not commute, so swapping the two
    // would move the image differently.
    transform = multiply(transform, convert3fTransformMatrix(placement));

    // Only these kinds' repeat flags reach the stand-in image; for every other kind it repeats.
    std::optional<RepeatFlags> flags = repeatFlagsOf<TextureInfo_Tile>(*info);
    if (!flags) flags = repeatFlagsOf<TextureInfo_Checker>(*info);
    if (!flags) flags = repeatFlagsOf<TextureInfo_Gradient>(*info);
    if (flags) {
        bitmap->set_repeatU(repeatModeOf(flags->x));
        bitmap->set_repeatV(repeatModeOf(flags->y));
    }
    return bitmap;
}

} // namespace Ulvo::LumoraShaderInterface
