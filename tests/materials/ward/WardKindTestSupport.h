#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "core/AShaderLibrary.h"
#include "core/ShaderGraphVisitor.h"
#include "core/ShaderPreprocessor.h"
#include "support/InMemoryImageReader.h"
#include "support/OwnedInterface.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <memory>

// Apart from the Ward base tests' helpers, which share this folder and some names.
namespace ward_kind_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

using ulsi_test::DestroyInterface;
using ulsi_test::Owned;

template <typename T> Owned<T> makeInterface()
{
    return Owned<T>(new T());
}

// Values no translation table holds, to tell a kept value from a written one.
constexpr float kKeptReflectivity = 0.123f;
constexpr float kKeptCurvePower = 0.456f;
constexpr float kKeptGlossiness = 0.789f;
constexpr float kKeptBrdf00 = 0.321f;
constexpr float kKeptBrdf90 = 0.654f;
constexpr float kKeptAmount = 0.987f;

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

// The library started over an in-memory image reader with generated shaders, stopped again after the
// test.
class WardKindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi::usePrecompiledShaders.set("false");
        lum::recorder::reset();
    }
    void TearDown() override { ulsi::AShader::shutdown(); }

    ulsi_test::InMemoryImageReader reader;
};

} // namespace ward_kind_test

// The same helpers under the shared test namespace, for suites that include only this header. A TU that
// also includes WardTestMaterial.h takes them from ward_kind_test: its bitmapOf returns another type.
namespace ulsi_test {
using ward_kind_test::bitmapOf;
using ward_kind_test::linkedFile;
using ward_kind_test::makeInterface;
using ward_kind_test::WardKindTest;
} // namespace ulsi_test
