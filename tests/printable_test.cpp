// The one escape every shown text goes through: what could command a terminal, or be taken for
// something else, is written out.
#include <base/CodePage.h>
#include <base/FileNames.h>
#include <base/Printable.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

struct Case {
    std::string text;
    std::string shown;
};

void expectShown(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Printable(c.text).str(), c.shown);
    }
}

TEST(Printable, Utf8)
{
    SetFileNameRules(FileNameRules::Posix);
    expectShown({
        {"plain name.snd", "plain name.snd"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5",
         "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5"},
        // C0, DEL, and C1 in UTF-8: every byte of the character.
        {"a\x1B]0;x\x07z", "a\\x1B]0;x\\x07z"},
        {"tab\there\nline", "tab\\x09here\\x0Aline"},
        {"del\x7F", "del\\x7F"},
        {"csi\xC2\x9B"
         "2J",
         "csi\\xC2\\x9B2J"},
        {"nel\xC2\x85", "nel\\xC2\\x85"},
        {"nbsp\xC2\xA0", "nbsp\xC2\xA0"},
        // Bytes that are no UTF-8: a lone 0x9B (the 8-bit CSI), Latin-1, cut and overlong
        // sequences, a surrogate.
        {"lone\x9B"
         "2J",
         "lone\\x9B2J"},
        {"latin\xE9t\xE9", "latin\\xE9t\\xE9"},
        {"cut\xE6\x97", "cut\\xE6\\x97"},
        {"overlong\xC0\xAF", "overlong\\xC0\\xAF"},
        {"surrogate\xED\xA0\x80", "surrogate\\xED\\xA0\\x80"},
        // The backslash is doubled: a literal "\x1B" never looks like an escaped ESC.
        {"lit\\x1B", "lit\\\\x1B"},
        {"\\", "\\\\"},
    });
    EXPECT_NE(Printable("\\x1B").str(), Printable("\x1B").str());
}

// Under Windows' rules a backslash separates folders and no name holds one.
TEST(Printable, WindowsPathsKeepTheirSeparators)
{
    SetFileNameRules(FileNameRules::Windows);
    expectShown({
        {"C:\\music\\x.snd", "C:\\music\\x.snd"},
        {"C:\\a\x1B.snd", "C:\\a\\x1B.snd"},
    });
    SetFileNameRules(FileNameRules::Posix);
}

// In a double-byte code page the characters are scanned whole: a trail byte with the code of
// the backslash is part of its character, and a lead byte without a trail is shown escaped.
TEST(Printable, CodePage932)
{
    SetAnsiCodePage(932);
    SetFileNameRules(FileNameRules::Windows);
    expectShown({
        {"\x95\x5C.snd", "\x95\x5C.snd"},
        {"a\x1B\x95\x5C", "a\\x1B\x95\x5C"},
        {"end\x95", "end\\x95"},
        {"kana\xB1", "kana\xB1"},
    });
    SetFileNameRules(FileNameRules::Posix);
    SetAnsiCodePage(65001);
}

TEST(Printable, CharacterLength)
{
    EXPECT_EQ(CharacterLength(""), 0u);
    EXPECT_EQ(CharacterLength("ab"), 1u);
    EXPECT_EQ(CharacterLength("\xC3\xA9x"), 2u);
    EXPECT_EQ(CharacterLength("\xE6\x97\xA5"), 3u);
    EXPECT_EQ(CharacterLength("\xF0\x9F\x8E\xB5"), 4u);
    EXPECT_EQ(CharacterLength("\xC3"), 1u);
    EXPECT_EQ(CharacterLength("\x9B"
                              "a"),
              1u);
    SetAnsiCodePage(932);
    EXPECT_EQ(CharacterLength("\x95\x5C"), 2u);
    EXPECT_EQ(CharacterLength("\x95"), 1u);
    SetAnsiCodePage(65001);
}

} // namespace
