#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "support/InMemoryImageReader.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

// Interfaces end through destroy; their destructors are not public.
struct DestroyInterface {
    void operator()(ulsi::AShader* shader) const { shader->destroy(); }
};
template <typename T> using Owned = std::unique_ptr<T, DestroyInterface>;

template <typename T> Owned<T> makeInterface()
{
    return Owned<T>(new T());
}

// A bitmap description to link; the path names no image unless a test adds one to the reader.
inline ulsi::TextureInfo_UnifiedBitmap bitmapOf(const wchar_t* path)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(ulsi::UnicodeString(path));
    return bitmap;
}

// The file of the bitmap linked to a parameter; empty when none is linked or it is no bitmap.
inline ulsi::UnicodeString linkedFile(const ulsi::TextureInfo* linked)
{
    const auto* bitmap = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(linked);
    return bitmap != nullptr ? bitmap->get_fileName() : ulsi::UnicodeString();
}

// The library started over an in-memory image reader, stopped again after the test.
class WardKindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        lum::recorder::reset();
    }
    void TearDown() override { ulsi::AShader::shutdown(); }

    InMemoryImageReader reader;
};

} // namespace ulsi_test
