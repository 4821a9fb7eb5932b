// The reference-counted string: copies share the text, and assignment keeps it whatever the
// two sides share.
#include <base/AnsiString.h>

#include <gtest/gtest.h>

namespace {

TEST(AnsiString, AssignmentFromItselfOrASharerKeepsTheText)
{
    AnsiString s("sample.snd");
    const AnsiString& alias = s;
    s = alias;
    EXPECT_EQ(s, "sample.snd");

    AnsiString sharer = s; // one text, two owners
    s = sharer;
    sharer = s;
    EXPECT_EQ(s, "sample.snd");
    EXPECT_EQ(sharer, "sample.snd");
    EXPECT_EQ(s.c_str(), sharer.c_str());

    AnsiString empty;
    s = empty;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(sharer, "sample.snd");
}

} // namespace
