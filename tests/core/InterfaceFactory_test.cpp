/*
 * Exercises the process-wide factory that turns a name into an interface, mainly through creator
 * functions registered by a host. Each record holds a creator, a destroy function and a shader
 * path, and the tests observe them separately: the tag tells which creator ran, a counter tells
 * whether the destroy function ran, and the library in the renderer's record tells which path was
 * used. Registrations live as long as the factory instance, so the fixture releases it before and
 * after each test.
 */
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"

#include "UlvoLumoraShaderInterface/AShader.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ulvo::LumoraShaderInterface;

// An interface whose update asks for a precompiled shader, so the library it
// was given shows in the renderer's record.
class HostInterface : public AShader {
public:
    explicit HostInterface(int tag) : tag(tag) {}
    // Tells the creators apart: 1 comes from createFirst, 2 from createSecond.
    const int tag;
    lum::THandle handle() { return getHandle(); }

protected:
    bool updateHandle() override { return createNewLumoraShader(L"HostPrecompiled", L"", false); }
};

// Counts creator calls, including those that return null. The fixture sets both counters back to
// zero before each test.
int g_created = 0;
int g_destroyed = 0;
AShader* createFirst()
{
    ++g_created;
    return new HostInterface(1);
}
AShader* createSecond()
{
    ++g_created;
    return new HostInterface(2);
}
AShader* createNone()
{
    ++g_created;
    return nullptr;
}
void destroyCounted(AShader* shader)
{
    ++g_destroyed;
    // Unregisters itself first, because destroy() calls the registered function and would
    // otherwise come back here without end.
    shader->registerDestroyFunc(nullptr);
    shader->destroy();
}

class InterfaceFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops the instance an earlier test may have left, along with its registrations.
        InterfaceFactory::releaseRef();
        g_created = g_destroyed = 0;
    }
    void TearDown() override { InterfaceFactory::releaseRef(); }

    // The library the precompiled road took for the interface.
    static std::wstring libraryOf(AShader* shader)
    {
        // The cast holds only for interfaces made by the creators above, so built-in ones must not
        // be passed in.
        auto* host = static_cast<HostInterface*>(shader);
        // The variable has to be on while update() runs, since that is when updateHandle asks for
        // the shader. It is left at false afterwards.
        AShader::debugSetDVarByName("usePrecompiledShaders", "true");
        host->update();
        AShader::debugSetDVarByName("usePrecompiledShaders", "false");
        return lum::recorder::shader(host->handle()).library;
    }
};

TEST_F(InterfaceFactoryTest, ProcessWideInstance)
{
    InterfaceFactory::releaseRef(); // none: nothing happens
    InterfaceFactory* first = InterfaceFactory::getRef();
    EXPECT_EQ(InterfaceFactory::getRef(), first);
    EXPECT_EQ(InterfaceFactory::m_pRef, first);
    InterfaceFactory::releaseRef();
    EXPECT_EQ(InterfaceFactory::m_pRef, nullptr);
}

TEST_F(InterfaceFactoryTest, NamesOutsideTheTablesYieldNothing)
{
    InterfaceFactory* factory = InterfaceFactory::getRef();
    // The names cover wrong case, an empty name and a trailing space. A failure prints the length
    // of the wide name, so "hardwood" shows as 8 and "Hardwood " as 9.
    for (const wchar_t* name :
         {L"hardwood", L"Dielectric", L"DirectionalLight", L"SimpleBackground", L"ImageBackground",
          L"GradientBackground", L"BackgroundGeometry", L"EnvironmentGround", L"", L"Hardwood "})
        EXPECT_EQ(factory->createInterface(name), nullptr) << std::wstring(name).size();
}

TEST_F(InterfaceFactoryTest, HostRegistrationComesFirstAndGoesWithTheFactory)
{
    InterfaceFactory::getRef()->registerInterface(L"Hardwood", &createFirst, nullptr, L"");
    AShader* made = InterfaceFactory::getRef()->createInterface(L"Hardwood");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HostInterface*>(made)->tag, 1);
    EXPECT_EQ(g_created, 1);
    made->destroy();

    InterfaceFactory::releaseRef();
    AShader* builtin = InterfaceFactory::getRef()->createInterface(L"Hardwood");
    // A count still at 1 shows that the host's creator went with the released factory. Whether a
    // built-in interface comes back is left open, hence the null check below.
    EXPECT_EQ(g_created, 1);
    if (builtin) builtin->destroy();

    InterfaceFactory::getRef()->registerInterface(L"HostOnly", &createFirst, nullptr, L"");
    InterfaceFactory::releaseRef();
    EXPECT_EQ(InterfaceFactory::getRef()->createInterface(L"HostOnly"), nullptr);
}

TEST_F(InterfaceFactoryTest, SecondRegistrationReplacesAllThreeFields)
{
    // Both libraries hold a shader of the same name, so only the path in the record can decide
    // which one is used.
    lum::recorder::registerPrecompiled(L"FirstPath", "HostPrecompiled",
                                       "shader HostPrecompiled : material\n");
    lum::recorder::registerPrecompiled(L"SecondPath", "HostPrecompiled",
                                       "shader HostPrecompiled : material\n");
    InterfaceFactory* factory = InterfaceFactory::getRef();
    factory->registerInterface(L"HostThing", &createFirst, &destroyCounted, L"FirstPath");
    factory->registerInterface(L"HostThing", &createSecond, nullptr, L"SecondPath");

    AShader* made = factory->createInterface(L"HostThing");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HostInterface*>(made)->tag, 2);
    EXPECT_EQ(libraryOf(made), L"SecondPath");
    made->destroy();
    // The second record has no destroy function, so a count above zero would mean the first
    // record's function had survived.
    EXPECT_EQ(g_destroyed, 0);
}

TEST_F(InterfaceFactoryTest, DestroyFunctionAndShaderPathReachTheInterface)
{
    lum::recorder::registerPrecompiled(L"HostPath", "HostPrecompiled", "shader HostPrecompiled : material\n");
    lum::recorder::registerPrecompiled(L"UlvoLumoraShaders", "HostPrecompiled",
                                       "shader HostPrecompiled : material\n");
    InterfaceFactory* factory = InterfaceFactory::getRef();
    factory->registerInterface(L"WithPath", &createFirst, &destroyCounted, L"HostPath");
    factory->registerInterface(L"WithoutPath", &createFirst, nullptr, L"");

    AShader* withPath = factory->createInterface(L"WithPath");
    ASSERT_NE(withPath, nullptr);
    EXPECT_EQ(libraryOf(withPath), L"HostPath");
    withPath->destroy();
    // destroyCounted unregisters itself before destroying, so one destroy() counts exactly once.
    EXPECT_EQ(g_destroyed, 1);

    // An empty path leaves the interface without one: the library default applies.
    AShader* withoutPath = factory->createInterface(L"WithoutPath");
    ASSERT_NE(withoutPath, nullptr);
    EXPECT_NE(libraryOf(withoutPath), L"HostPath");
    withoutPath->destroy();
    // Still 1 from the first interface: the record without a destroy function must not pick up its
    // neighbour's.
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(InterfaceFactoryTest, CreatorFailuresYieldNothing)
{
    InterfaceFactory* factory = InterfaceFactory::getRef();
    // This record carries a destroy function and a path, so the factory has to notice the null
    // interface before it hands either over.
    factory->registerInterface(L"Empty", &createNone, &destroyCounted, L"Path");
    EXPECT_EQ(factory->createInterface(L"Empty"), nullptr);
    // The creator did run, so the null came from it and not from a failed lookup.
    EXPECT_EQ(g_created, 1);

    // A null creator registers nothing, and a working record stays.
    factory->registerInterface(L"NullCreator", nullptr, nullptr, L"");
    EXPECT_EQ(factory->createInterface(L"NullCreator"), nullptr);
    factory->registerInterface(L"Kept", &createFirst, nullptr, L"");
    factory->registerInterface(L"Kept", nullptr, nullptr, L"");
    AShader* kept = factory->createInterface(L"Kept");
    ASSERT_NE(kept, nullptr);
    kept->destroy();
}

TEST_F(InterfaceFactoryTest, NamesAreCaseSensitive)
{
    InterfaceFactory* factory = InterfaceFactory::getRef();
    factory->registerInterface(L"Case", &createFirst, nullptr, L"");
    EXPECT_EQ(factory->createInterface(L"case"), nullptr);
    EXPECT_EQ(factory->createInterface(L"CASE"), nullptr);
    // The exact spelling must still work, otherwise the two nulls above would prove nothing about
    // case.
    AShader* made = factory->createInterface(L"Case");
    ASSERT_NE(made, nullptr);
    made->destroy();
}

} // namespace
