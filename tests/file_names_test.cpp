// Output names and displayed names, scanning whole characters of the ANSI code page.
#include <vcl/SysUtils.h>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* path;
    const char* output; // ChangeFileExt(path, ".WAV")
    const char* shown;  // ExtractFileName(path)
};

void expectNames(const std::vector<NameCase>& cases)
{
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ChangeFileExt(c.path, ".WAV"), c.output);
        EXPECT_EQ(ExtractFileName(c.path), c.shown);
    }
}

TEST(FileNames, WindowsPaths)
{
    expectNames({
        {"C:\\a\\b.snd", "C:\\a\\b.WAV", "b.snd"},
        {"C:\\x.y\\z", "C:\\x.y\\z.WAV", "z"},
        {"C:\\a\\b.tar.gz", "C:\\a\\b.tar.WAV", "b.tar.gz"},
        {"C:\\a\\b", "C:\\a\\b.WAV", "b"},
        {"C:\\a\\b.wav", "C:\\a\\b.WAV", "b.wav"},
        {"C:\\a\\b.", "C:\\a\\b.WAV", "b."},
        {"C:\\a\\.snd", "C:\\a\\.WAV", ".snd"},
        {"C:b.snd", "C:b.WAV", "b.snd"},
        {"C:\\a\\b.WAV", "C:\\a\\b.WAV", "b.WAV"},
        {"b.snd", "b.WAV", "b.snd"},
        {"", ".WAV", ""},
    });
}

TEST(FileNames, SlashSeparatesOnLinux)
{
    expectNames({
        {"/home/u/one.snd", "/home/u/one.WAV", "one.snd"},
        {"/home/u.v/one", "/home/u.v/one.WAV", "one"},
        {"./x.dat", "./x.WAV", "x.dat"},
        {"/music/", "/music/.WAV", ""},
        {"/a/b:c.d/e", "/a/b:c.d/e.WAV", "e"},
    });
}

TEST(FileNames, Utf8NamesAreWholeCharacters)
{
    expectNames({
        {"/音/声.snd", "/音/声.WAV", "声.snd"},
        {"/a/évé", "/a/évé.WAV", "évé"},
    });
}

class CodePage932 : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePage(932); }
    void TearDown() override { SetAnsiCodePage(65001); }
};

// 0x95 0x5C is one character whose second byte has the code of the backslash.
TEST_F(CodePage932, TrailByteIsNeverASeparator)
{
    expectNames({
        {"C:\\a\\x.\x95\x5C", "C:\\a\\x.WAV", "x.\x95\x5C"},
        {"C:\\a\\\x95\x5C", "C:\\a\\\x95\x5C.WAV", "\x95\x5C"},
        {"C:\\\x95\x5C\\b.snd", "C:\\\x95\x5C\\b.WAV", "b.snd"},
        {"C:\\a\\\x95\x5C.snd", "C:\\a\\\x95\x5C.WAV", "\x95\x5C.snd"},
        // A lead byte at the very end stands alone.
        {"C:\\a\\b\x95", "C:\\a\\b\x95.WAV", "b\x95"},
    });
}

TEST(FileNames, FolderPart)
{
    EXPECT_EQ(ExtractFilePath("C:\\a\\b.snd"), "C:\\a\\");
    EXPECT_EQ(ExtractFilePath("/tmp/x"), "/tmp/");
    EXPECT_EQ(ExtractFilePath("x"), "");
}

} // namespace
