#include "lights/ies/TextReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ulvo::LumoraShaderInterface::UnicodeString;

TEST(TextReader, LinesEndAtLineFeedsAndTheEndIsAnEmptyLine)
{
    const std::string text = "first\r\nsecond\n\nlast\rline";
    MemoryTextReader reader(text);
    ASSERT_TRUE(reader.open(UnicodeString(L"any")));
    EXPECT_STREQ(reader.readLine(), "first");
    EXPECT_STREQ(reader.readLine(), "second");
    EXPECT_STREQ(reader.readLine(), "");
    EXPECT_FALSE(reader.eof());
    // A lone carriage return is text; the last line needs no line end.
    EXPECT_STREQ(reader.readLine(), "last\rline");
    EXPECT_TRUE(reader.eof());
    EXPECT_STREQ(reader.readLine(), "");
    EXPECT_TRUE(reader.eof());
}

TEST(TextReader, AFailedNumberFailsTheRestUntilTheNextLine)
{
    const std::string text = "1\n 2.5e1 x 3\n4";
    MemoryTextReader reader(text);
    ASSERT_TRUE(reader.open(UnicodeString(L"any")));
    float value = -1.0f;
    EXPECT_TRUE(reader.readFloat(value));
    EXPECT_EQ(value, 1.0f);
    // Numbers cross line ends.
    EXPECT_TRUE(reader.readFloat(value));
    EXPECT_EQ(value, 25.0f);
    EXPECT_FALSE(reader.readFloat(value));
    EXPECT_EQ(value, 0.0f);
    value = -1.0f;
    EXPECT_FALSE(reader.readFloat(value));
    EXPECT_EQ(value, 0.0f);
    // The rest of the line, from where the number failed.
    EXPECT_STREQ(reader.readLine(), "x 3");
    EXPECT_TRUE(reader.readFloat(value));
    EXPECT_EQ(value, 4.0f);
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.readChar(), -1);
}

TEST(TextReader, BytesAreReadAsTheyStand)
{
    const std::string text("\xB0\xFF\0z", 4);
    MemoryTextReader reader(text);
    ASSERT_TRUE(reader.open(UnicodeString(L"any")));
    EXPECT_EQ(reader.readChar(), 0xB0);
    EXPECT_EQ(reader.readChar(), 0xFF);
    EXPECT_EQ(reader.readChar(), 0);
    EXPECT_EQ(reader.readChar(), 'z');
    EXPECT_EQ(reader.readChar(), -1);
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.readFault(), IESReadFault::None);
}

TEST(TextReader, FileReaderKeepsItsOpenFile)
{
    STLTextReader reader;
    EXPECT_FALSE(reader.open(UnicodeString(L"/no/such/dir/file.ies")));
    EXPECT_EQ(reader.readFault(), IESReadFault::CannotOpen);
    EXPECT_TRUE(reader.eof());
    EXPECT_STREQ(reader.readLine(), "");

    // An empty name and one that no path can be are not opened.
    EXPECT_FALSE(reader.open(UnicodeString()));
    EXPECT_FALSE(reader.open(UnicodeString(std::wstring(2000, L'a').c_str())));

    ASSERT_TRUE(reader.open(UnicodeString(L"/proc/self/cmdline")));
    EXPECT_EQ(reader.readFault(), IESReadFault::None);
    // Another name while a file is open is refused; the same name reads on.
    EXPECT_FALSE(reader.open(UnicodeString(L"/proc/self/status")));
    EXPECT_TRUE(reader.open(UnicodeString(L"/proc/self/cmdline")));
    reader.close();
    EXPECT_TRUE(reader.open(UnicodeString(L"/proc/self/status")));
    EXPECT_EQ(std::string(reader.readLine()).rfind("Name:", 0), 0u);
}

} // namespace
