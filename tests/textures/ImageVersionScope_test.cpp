/*
 * Checks when imageVersionOf asks the reader for an image's version and when it repeats an earlier
 * answer. The fixture loads two readers with versions, and their versionCalls counters show which
 * questions got through. With no ImageVersionScope alive the reader is asked each time; inside
 * one, an answer is kept per reader and path until the outermost scope ends.
 */
#include "textures/ImageVersionScope.h"

#include "support/InMemoryImageReader.h"

#include <gtest/gtest.h>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi::ImageVersionScope;
using ulsi::imageVersionOf;
using ulsi::UnicodeString;

class ImageVersionScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first.setVersion(a, UnicodeString(L"a1"));
        first.setVersion(b, UnicodeString(L"b1"));
        // The same path as in the first reader but another version, so an answer kept under the
        // path alone would come back wrong.
        second.setVersion(a, UnicodeString(L"a2"));
    }

    const UnicodeString a{L"a.png"};
    const UnicodeString b{L"b.png"};
    ulsi_test::InMemoryImageReader first;
    ulsi_test::InMemoryImageReader second;
};

TEST_F(ImageVersionScopeTest, OutsideAScopeEveryQuestionGoesToTheReader)
{
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(imageVersionOf(first, a) == UnicodeString(L"a1"));
    EXPECT_EQ(first.versionCalls.load(), 2);
}

// Each field of what an answer is kept under: the reader and the path.
TEST_F(ImageVersionScopeTest, AScopeAsksEachReaderOnceForEachPath)
{
    ImageVersionScope scope;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(imageVersionOf(first, a) == UnicodeString(L"a1"));
        EXPECT_TRUE(imageVersionOf(first, b) == UnicodeString(L"b1"));
        EXPECT_TRUE(imageVersionOf(second, a) == UnicodeString(L"a2"));
    }
    // Nine questions come down to three calls: two paths for the first reader, one for the second.
    EXPECT_EQ(first.versionCalls.load(), 2);
    EXPECT_EQ(second.versionCalls.load(), 1);
}

TEST_F(ImageVersionScopeTest, OnlyTheOutermostScopeForgetsItsAnswers)
{
    {
        ImageVersionScope outer;
        imageVersionOf(first, a);
        {
            ImageVersionScope inner;
            imageVersionOf(first, a);
        }
        // Changed while the outer scope lives, so the old answer shows that the end of the inner
        // scope cleared nothing.
        first.setVersion(a, UnicodeString(L"changed"));
        EXPECT_TRUE(imageVersionOf(first, a) == UnicodeString(L"a1")) << "the inner scope kept them";
        EXPECT_EQ(first.versionCalls.load(), 1);
    }
    ImageVersionScope next;
    EXPECT_TRUE(imageVersionOf(first, a) == UnicodeString(L"changed"));
    EXPECT_EQ(first.versionCalls.load(), 2);
}

} // namespace
