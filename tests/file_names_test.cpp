// Output names and displayed names by the rules of each system, scanning whole characters of
// the ANSI code page.
#include "batch/OutputName.h"

#include <base/CodePage.h>
#include <base/FileNames.h>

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

// Runs a test under one system's rules and puts the native ones back afterwards.
class WithRules {
public:
    explicit WithRules(FileNameRules rules) : saved_(GetFileNameRules())
    {
        SetFileNameRules(rules);
    }
    ~WithRules() { SetFileNameRules(saved_); }

private:
    FileNameRules saved_;
};

TEST(FileNames, WindowsPaths)
{
    WithRules windows(FileNameRules::Windows);
    expectNames({
        {"C:\\a\\b.snd", "C:\\a\\b.WAV", "b.snd"},
        {"C:\\x.y\\z", "C:\\x.y\\z.WAV", "z"},
        {"C:\\a\\b.tar.gz", "C:\\a\\b.tar.WAV", "b.tar.gz"},
        {"C:\\a\\b", "C:\\a\\b.WAV", "b"},
        {"C:\\a\\b.wav", "C:\\a\\b.WAV", "b.wav"},
        {"C:\\a\\b.", "C:\\a\\b.WAV", "b."},
        {"C:\\a\\.snd", "C:\\a\\.WAV", ".snd"},
        {"C:b.snd", "C:b.WAV", "b.snd"},
        {"C:\\a/b.snd", "C:\\a/b.WAV", "b.snd"},
        {"C:\\a\\.hidden", "C:\\a\\.WAV", ".hidden"},
        {"C:\\a\\b.WAV", "C:\\a\\b.WAV", "b.WAV"},
        {"b.snd", "b.WAV", "b.snd"},
        {"", ".WAV", ""},
    });
}

TEST(FileNames, OnlySlashSeparatesOnLinux)
{
    WithRules posix(FileNameRules::Posix);
    expectNames({
        {"/home/u/one.snd", "/home/u/one.WAV", "one.snd"},
        {"/home/u.v/one", "/home/u.v/one.WAV", "one"},
        {"./x.dat", "./x.WAV", "x.dat"},
        {"/music/", "/music/.WAV", ""},
        {"/a/b:c.d/e", "/a/b:c.d/e.WAV", "e"},
        {"/r/rec 12:30:01.snd", "/r/rec 12:30:01.WAV", "rec 12:30:01.snd"},
        {"/r/x.y:z", "/r/x.WAV", "x.y:z"},
        {"/r/a\\b.snd", "/r/a\\b.WAV", "a\\b.snd"},
    });
}

// A name's leading dot hides it; it starts no extension, so ".a" and ".b" keep apart.
TEST(FileNames, LeadingDotIsPartOfTheNameOnLinux)
{
    WithRules posix(FileNameRules::Posix);
    expectNames({
        {"/h/.hidden", "/h/.hidden.WAV", ".hidden"},
        {"/h/.a.snd", "/h/.a.WAV", ".a.snd"},
        {".b", ".b.WAV", ".b"},
        {"/h/..snd", "/h/..WAV", "..snd"},
        {"/h.d/x", "/h.d/x.WAV", "x"},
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
    WithRules windows{FileNameRules::Windows};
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
    {
        WithRules windows(FileNameRules::Windows);
        EXPECT_EQ(ExtractFilePath("C:\\a\\b.snd"), "C:\\a\\");
        EXPECT_EQ(ExtractFilePath("C:x"), "C:");
    }
    WithRules posix(FileNameRules::Posix);
    EXPECT_EQ(ExtractFilePath("/tmp/x"), "/tmp/");
    EXPECT_EQ(ExtractFilePath("/tmp/rec-12:30.snd"), "/tmp/");
    EXPECT_EQ(ExtractFilePath("x"), "");
}

// A folder named with its ending separators is named after itself, so that its output is no
// nameless ".WAV"; a root or a drive keeps its name as it is, and so does a trail byte.
TEST(OutputName, AFolderNamedWithItsSeparatorIsNamedAfterItself)
{
    struct Case {
        FileNameRules rules;
        const char* path;
        const char* output;
        const char* intoFolder; // the output with -o out
    };
    const Case cases[] = {
        {FileNameRules::Posix, "/tmp/dirA/", "/tmp/dirA.WAV", "out/dirA.WAV"},
        {FileNameRules::Posix, "/tmp/dirA//", "/tmp/dirA.WAV", "out/dirA.WAV"},
        {FileNameRules::Posix, "/tmp/a.snd/", "/tmp/a.WAV", "out/a.WAV"},
        {FileNameRules::Posix, "/tmp/a\\", "/tmp/a\\.WAV", "out/a\\.WAV"},
        {FileNameRules::Posix, "/", "/.WAV", "out/.WAV"},
        {FileNameRules::Windows, "C:\\x\\dirA\\", "C:\\x\\dirA.WAV", "out\\dirA.WAV"},
        {FileNameRules::Windows, "C:\\x\\dirA/", "C:\\x\\dirA.WAV", "out\\dirA.WAV"},
        {FileNameRules::Windows, "C:\\", "C:\\.WAV", "out\\.WAV"},
        {FileNameRules::Windows, "C:", "C:.WAV", "out\\.WAV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WithRules rules(c.rules);
        EXPECT_EQ(batch::OutputName(c.path), c.output);
        EXPECT_EQ(batch::OutputName(c.path, "out"), c.intoFolder);
    }
}

TEST_F(CodePage932, AFolderEndingInATrailByteKeepsIt)
{
    EXPECT_EQ(batch::OutputName("C:\\a\\\x95\x5C"), "C:\\a\\\x95\x5C.WAV");
    EXPECT_EQ(batch::OutputName("C:\\a\\\x95\x5C\\"), "C:\\a\\\x95\x5C.WAV");
}

// Windows drops the dots and spaces that end a path's last name when it opens it; the output is
// named after what is opened. Elsewhere they are part of the name.
TEST(FileNames, PathAsOpened)
{
    struct Case {
        const char* path;
        const char* opened;
    };
    {
        WithRules windows(FileNameRules::Windows);
        for (const Case& c : std::initializer_list<Case>{
                 {"x.snd.", "x.snd"},
                 {"C:\\a\\x.snd ", "C:\\a\\x.snd"},
                 {"C:\\a\\x.snd. . ", "C:\\a\\x.snd"},
                 {"C:\\a.\\x.snd", "C:\\a.\\x.snd"},
                 {"C:\\a\\..", "C:\\a\\.."},
                 {"C:\\a\\", "C:\\a\\"},
                 {". .", ". ."},
             }) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(PathAsOpened(c.path), c.opened);
        }
    }
    WithRules posix(FileNameRules::Posix);
    EXPECT_EQ(PathAsOpened("/a/x.snd."), "/a/x.snd.");
    EXPECT_EQ(PathAsOpened("/a/x.snd "), "/a/x.snd ");
}

} // namespace
