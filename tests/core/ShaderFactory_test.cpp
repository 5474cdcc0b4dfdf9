/*
 * Checks how the factory stores shader sources, names the variants made for material graphs and
 * decides when an existing text may be reused. A source is registered under an interned name;
 * creating it with a material whose signature is not empty gives a variant named after the
 * signature's hash, and the lookups then show what each record holds. Names and texts are often
 * compared by address, which tells a shared record from an equal copy. As the same records serve
 * several calls, the order of creations within a test is part of what is checked.
 */
#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include "core/LumoraShaderCode.h"
#include "core/ShaderPreprocessor.h"

#include "support/FakeMaterial.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

// Only its address travels through the factory; the fake graph code reads
// the signature back from it.
using ulsi_test::FakeMaterial;

// Supplies the signature callback alone and leaves the other entries null. The tagged source below
// has just a shader name pair, so it needs neither uniforms nor inputs.
const ProceduralCodegen kSignatureOnly = {
    [](const AMaterial* m) { return UnicodeString(FakeMaterial::of(m).signature.c_str()); },
    nullptr,
    nullptr,
    nullptr,
};

// The source declares the shader through its tag pair, so each generation
// shows the name and the signature it was made for.
constexpr const char* kTaggedSource = "///AUTO_CODEGEN_TAG:shader_name_begin\n"
                                      "shader Default : material\n"
                                      "///AUTO_CODEGEN_TAG:shader_name_end\n"
                                      "void main() {}\n";

class ShaderFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = proceduralCodegen();
        setProceduralCodegen(&kSignatureOnly);
        m_factory = new ShaderFactory();
        // Takes the reference that TearDown releases. The factory must not be used after that
        // call.
        m_factory->AddRef();
    }
    void TearDown() override
    {
        m_factory->ReleaseRef();
        setProceduralCodegen(m_previous);
    }

    // Maps a missing FakeMaterial to a null material and copies the text, because the record
    // behind the returned pointer can be regenerated by a later call.
    std::string create(const UStringA* name, FakeMaterial* material, const UStringA** outName)
    {
        const char* text = m_factory->CreateShader(name, material ? material->get() : nullptr, outName);
        return text ? text : "<null>";
    }

    ShaderFactory* m_factory = nullptr;
    const ProceduralCodegen* m_previous = nullptr;
};

TEST_F(ShaderFactoryTest, RegistrationRefusesATakenName)
{
    // Interning gives equal names one address, so the name handed back at the end can be compared
    // as a pointer.
    const UStringA* name = InternA("FactoryTwice");
    EXPECT_TRUE(m_factory->RegisterShader(name, "first\n"));
    EXPECT_FALSE(m_factory->RegisterShader(name, "second\n"));
    EXPECT_FALSE(m_factory->RegisterShader(nullptr, "x"));
    // The cast makes the null an explicit narrow string. The refused call must leave no record
    // behind, which the null result of the next lookup shows.
    EXPECT_FALSE(m_factory->RegisterShader(InternA("FactoryNullText"), static_cast<const char*>(nullptr)));
    EXPECT_EQ(m_factory->GetStaticShaderCode(InternA("FactoryNullText")), nullptr);

    const UStringA* outName = nullptr;
    EXPECT_EQ(create(name, nullptr, &outName), "first\n");
    EXPECT_EQ(outName, name);
}

TEST_F(ShaderFactoryTest, StaticCodeIsTheLastGeneratedText)
{
    const UStringA* name = InternA("FactoryStatic");
    EXPECT_EQ(m_factory->GetStaticShaderCode(name), nullptr);
    ASSERT_TRUE(m_factory->RegisterShader(name, "a\r\nb"));
    // Null means that the name is unknown, while an empty string means that it is registered but
    // has not been generated yet. Callers have to keep the two apart.
    ASSERT_NE(m_factory->GetStaticShaderCode(name), nullptr);
    EXPECT_STREQ(m_factory->GetStaticShaderCode(name), "");

    const UStringA* outName = nullptr;
    const char* text = m_factory->CreateShader(name, nullptr, &outName);
    // Compares addresses, not characters: without a material the caller receives the record's own
    // text.
    EXPECT_EQ(m_factory->GetStaticShaderCode(name), text);
    EXPECT_STREQ(text, "a\nb\n");
}

TEST_F(ShaderFactoryTest, UnregisteredNameGivesNull)
{
    const UStringA* name = InternA("FactoryUnregistered");
    const UStringA* outName = nullptr;
    // The name is reported even when no source exists. With a signature it is the full variant
    // name, so the hash is worked out whether or not the lookup succeeds.
    EXPECT_EQ(m_factory->CreateShader(name, nullptr, &outName), nullptr);
    EXPECT_EQ(outName, name);

    FakeMaterial material{L"a=Noise()"};
    EXPECT_EQ(m_factory->CreateShader(name, material.get(), &outName), nullptr);
    EXPECT_STREQ(outName->GetBuffer(), "FactoryUnregistered_8465a892");
    EXPECT_EQ(m_factory->CreateShader(nullptr, nullptr, &outName), nullptr);
    EXPECT_EQ(m_factory->CreateShader(name, nullptr, nullptr), nullptr);
}

TEST_F(ShaderFactoryTest, VariantNameIsTheHashOfTheSignature)
{
    const UStringA* name = InternA("hvd_lmsh_Mtl_Ward");
    ASSERT_TRUE(m_factory->RegisterShader(name, kTaggedSource));
    // Pairs a signature with the name it must give. The suffix is an underscore and eight
    // lower-case hex digits, with a leading zero kept as in 0fe5ebb8. An empty signature adds no
    // suffix.
    struct Case {
        const wchar_t* signature;
        const char* outName;
    };
    // Reference values of 32-bit FNV-1 over the UTF-16 units.
    const Case cases[] = {
        {L"", "hvd_lmsh_Mtl_Ward"},
        {L"a=Noise()", "hvd_lmsh_Mtl_Ward_8465a892"},
        {L"generic_diffuse=Noise(color1=Checker())", "hvd_lmsh_Mtl_Ward_1336b6f4"},
        {L"p59=Wood()", "hvd_lmsh_Mtl_Ward_0fe5ebb8"},
    };
    for (const Case& c : cases) {
        FakeMaterial material{c.signature};
        const UStringA* outName = nullptr;
        const std::string text = create(name, &material, &outName);
        ASSERT_NE(outName, nullptr);
        EXPECT_STREQ(outName->GetBuffer(), c.outName);
        std::string signature;
        // Narrowing one unit at a time loses nothing here, since the signatures in the table are
        // plain ASCII.
        for (const wchar_t* w = c.signature; *w; ++w)
            signature += static_cast<char>(*w);
        EXPECT_NE(text.find("//" + signature + "\nshader " + c.outName + " : material\n"), std::string::npos)
            << text;
    }
}

TEST_F(ShaderFactoryTest, SameGraphReusesTheVariantWithoutGenerating)
{
    const UStringA* name = InternA("FactoryReuse");
    ASSERT_TRUE(m_factory->RegisterShader(name, kTaggedSource));
    // Two separate materials with equal signatures show that reuse depends on the signature, not
    // on the address of the material.
    FakeMaterial first{L"a=Noise()"};
    FakeMaterial second{L"a=Noise()"};

    const UStringA* firstName = nullptr;
    const char* firstText = m_factory->CreateShader(name, first.get(), &firstName);
    ASSERT_NE(firstText, nullptr);
    // Kept as a copy so that the later comparison still sees the first text even if the record
    // were overwritten.
    const std::string firstCopy = firstText;

    // A generation for another caller changes the name's own record only.
    const UStringA* plainName = nullptr;
    const std::string plain = create(name, nullptr, &plainName);
    EXPECT_EQ(plainName, name);

    const UStringA* secondName = nullptr;
    const char* secondText = m_factory->CreateShader(name, second.get(), &secondName);
    EXPECT_EQ(secondName, firstName);
    // Equal addresses prove that the second caller was given the stored variant, not a fresh text
    // with the same content.
    EXPECT_EQ(secondText, m_factory->GetStaticShaderCode(firstName));
    EXPECT_EQ(std::string(secondText), firstCopy);
    EXPECT_EQ(std::string(m_factory->GetStaticShaderCode(name)), plain);
}

TEST_F(ShaderFactoryTest, HashCollisionDoesNotShareText)
{
    // Two signatures with the same 32-bit FNV-1 value f246c4ec.
    const UStringA* name = InternA("FactoryCollision");
    ASSERT_TRUE(m_factory->RegisterShader(name, kTaggedSource));
    FakeMaterial first{L"_udhg_sr=Noise()"};
    FakeMaterial second{L"cbwxbrzy=Noise()"};

    // Both signatures lead to one variant name, so the name alone cannot decide reuse. The stored
    // signature has to match as well; the second graph gets its own text without replacing the
    // registered one.
    const UStringA* firstName = nullptr;
    const std::string firstText = create(name, &first, &firstName);
    const UStringA* secondName = nullptr;
    const std::string secondText = create(name, &second, &secondName);

    EXPECT_STREQ(firstName->GetBuffer(), "FactoryCollision_f246c4ec");
    EXPECT_EQ(secondName, firstName);
    EXPECT_NE(firstText.find("//_udhg_sr=Noise()\n"), std::string::npos);
    EXPECT_NE(secondText.find("//cbwxbrzy=Noise()\n"), std::string::npos);
    // The registered variant still belongs to the first graph.
    EXPECT_EQ(std::string(m_factory->GetStaticShaderCode(firstName)), firstText);
    EXPECT_STREQ(m_factory->GetStaticShaderSignature(firstName), "_udhg_sr=Noise()");
    // And the first graph still finds its own text.
    EXPECT_EQ(create(name, &first, &firstName), firstText);
}

TEST_F(ShaderFactoryTest, HostRecordUnderAVariantNameIsNotHandedOut)
{
    const UStringA* name = InternA("FactoryShadow");
    ASSERT_TRUE(m_factory->RegisterShader(name, kTaggedSource));
    // The suffix 8465a892 is the hash of a=Noise(), so this record sits exactly where the variant
    // would go. It was not generated for that signature, and the factory must produce a new text
    // instead of returning "host text".
    ASSERT_TRUE(m_factory->RegisterShader(InternA("FactoryShadow_8465a892"), "host text\n"));
    FakeMaterial material{L"a=Noise()"};
    const UStringA* outName = nullptr;
    const std::string text = create(name, &material, &outName);
    EXPECT_NE(text.find("//a=Noise()\nshader FactoryShadow_8465a892 : material\n"), std::string::npos)
        << text;
}

TEST_F(ShaderFactoryTest, StaticCodeForMaterialMatchesNameAndSignature)
{
    const UStringA* name = InternA("FactoryTryStatic");
    ASSERT_TRUE(m_factory->RegisterShader(name, kTaggedSource));
    ASSERT_TRUE(
        m_factory->RegisterShader(InternA("FactoryTryStaticIncluder"), "#include \"FactoryTryStatic\"\n"));
    FakeMaterial plain{L""};
    FakeMaterial graphs{L"a=Noise()"};
    // Three answers are possible: null for an unknown name, an empty string when the stored text
    // does not suit the material, and the record's text when it does.
    EXPECT_EQ(m_factory->GetStaticShaderCodeForMaterial(InternA("FactoryTryStaticNone"), plain.get()),
              nullptr);
    EXPECT_STREQ(m_factory->GetStaticShaderCodeForMaterial(name, plain.get()), "");

    const UStringA* outName = nullptr;
    const std::string plainText = create(name, &plain, &outName);
    EXPECT_EQ(m_factory->GetStaticShaderCodeForMaterial(name, plain.get()),
              m_factory->GetStaticShaderCode(name));
    // A null material is treated like one with an empty signature, so it accepts the text
    // generated for the plain material.
    EXPECT_EQ(m_factory->GetStaticShaderCodeForMaterial(name, nullptr), m_factory->GetStaticShaderCode(name));
    EXPECT_STREQ(m_factory->GetStaticShaderCodeForMaterial(name, graphs.get()), "");

    // After a generation for graphs the record's text declares the variant.
    create(name, &graphs, &outName);
    // Generating a variant passes through the record of the base name and leaves the variant's
    // signature there. The plain material therefore no longer matches and would need a new
    // generation.
    EXPECT_STREQ(m_factory->GetStaticShaderSignature(name), "a=Noise()");
    EXPECT_STREQ(m_factory->GetStaticShaderCodeForMaterial(name, plain.get()), "");

    // A text generated as an include declares no name: not reusable.
    create(InternA("FactoryTryStaticIncluder"), &plain, &outName);
    // The plain signature is empty, as is that of an included text, so comparing signatures alone
    // would accept it. The missing name is what rules it out.
    EXPECT_STREQ(m_factory->GetStaticShaderCodeForMaterial(name, plain.get()), "");
}

TEST_F(ShaderFactoryTest, LiveFactoriesAreCounted)
{
    // The fixture's own factory is already in this number, so the checks are relative to it.
    const int before = ShaderFactory::NetObjectCount();
    auto* other = new ShaderFactory();
    other->AddRef();
    EXPECT_EQ(ShaderFactory::NetObjectCount(), before + 1);
    EXPECT_EQ(other->CurObjectCount(), before + 1);
    // This was the only reference, so the object is gone afterwards and the count is read through
    // the static method.
    other->ReleaseRef();
    EXPECT_EQ(ShaderFactory::NetObjectCount(), before);
}

} // namespace
