#pragma once

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include <memory>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

// A Ward material the tests can hold on the stack; interfaces otherwise end through destroy.
class WardTestMaterial : public ulsi::AWardMaterial {
public:
    ~WardTestMaterial() override = default;
};

// A bitmap description of the given file; the dummy reader opens every path.
inline std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> bitmapOf(const wchar_t* fileName)
{
    auto bitmap = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    bitmap->set_fileName(ulsi::UnicodeString(fileName));
    return bitmap;
}

} // namespace ulsi_test
