#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "core/AShaderLibrary.h"

#include "support/OwnedInterface.h"
#include "support/UniformCalls.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

// A new renderer object of the class, as a light's own would be.
inline lum::THandle newRendererObject(lum::HandleClass tag)
{
    return lum::makeHandle(lum::handle_internal::createInstance(lum::invalidHandle(tag)), tag);
}

// The library started on the compiled road, the renderer's history forgotten; every edit bracket closed
// at the end.
class StartedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi::usePrecompiledShaders.set("false");
        lum::recorder::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(lum::recorder::openEdits(), 0);
        EXPECT_EQ(lum::recorder::unmatchedEndEdits(), 0);
        lum::recorder::clearFaults();
        ulsi::AShader::shutdown();
    }
};

// One new light of a started library, the renderer's history of its construction forgotten.
template <typename Light> class OneLight : public StartedLibrary {
protected:
    void SetUp() override
    {
        StartedLibrary::SetUp();
        m_light.reset(new Light());
        lum::recorder::reset();
    }

    lum::THandle shader() { return m_light->getHandle(); }
    lum::recorder::EntityState entity() { return lum::recorder::entity(m_light->getLightHandle()); }

    Owned<Light> m_light;
};

inline std::vector<std::string> uniformNames(lum::THandle shader)
{
    return namesOf(lum::recorder::uniformCalls(shader));
}

inline void expectNear(const lum::Vec3f& actual, const lum::Vec3f& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline float length(const lum::Vec3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline bool finite(const lum::Vec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace ulsi_test
