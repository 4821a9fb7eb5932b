// A drop's URI list as the Qt backend reads it: which items are files of this computer, their
// paths to the byte, and what is said of the others.
#include <vcl/UriList.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct UriCase {
    const char* uri;
    std::string path;    // for a refusal, the URI as it was dropped
    std::string refusal; // empty for a file
};

TEST(UriList, EachUriBecomesAPathOrARefusalThatNamesIt)
{
    const std::string here = ": not a file on this computer";
    const std::string bad = ": not the address of a file";
    const UriCase cases[] = {
        {"file:///a", "/a", ""},
        {"file://localhost/a", "/a", ""},
        {"FILE://LocalHost/a", "/a", ""},
        {"file:/a", "/a", ""},
        {"file://elsewhere/a", "file://elsewhere/a", "Cannot open file://elsewhere/a" + here},
        {"file://tmp/x/v3.snd", "file://tmp/x/v3.snd", "Cannot open file://tmp/x/v3.snd" + here},
        {"http://x/y.snd", "http://x/y.snd", "Cannot open http://x/y.snd" + here},
        {"smb://host/share/a.snd", "smb://host/share/a.snd",
         "Cannot open smb://host/share/a.snd" + here},
        // The escapes are the name's bytes, whatever they are: Latin-1, UTF-8, a space, a '%'.
        {"file:///tmp/x/%E9t%E9.snd", "/tmp/x/\xE9t\xE9.snd", ""},
        {"file:///tmp/%e6%97%a5%e6%9c%ac.snd", "/tmp/\xE6\x97\xA5\xE6\x9C\xAC.snd", ""},
        {"file:///a%20b%25c", "/a b%c", ""},
        {"file:///a%zz%4", "/a%zz%4", ""},
        {"file:///tmp/x/dir/", "/tmp/x/dir/", ""},
        {"file:///a%2Fb", "file:///a%2Fb", "Cannot open file:///a%2Fb" + bad},
        {"file:///a%00b", "file:///a%00b", "Cannot open file:///a%00b" + bad},
        {"file://localhost", "file://localhost", "Cannot open file://localhost" + bad},
        {"file:a.snd", "file:a.snd", "Cannot open file:a.snd" + bad},
        {"/tmp/a.snd", "/tmp/a.snd", "Cannot open /tmp/a.snd" + bad},
        // What is not a printable character is not shown as it is; the item keeps its bytes.
        {"http://x/\x1B[2J\xFF\xC3\xA9", "http://x/\x1B[2J\xFF\xC3\xA9",
         "Cannot open http://x/\\x1B[2J\\xFF\xC3\xA9" + here},
    };
    for (const UriCase& c : cases) {
        SCOPED_TRACE(c.uri);
        std::vector<TDroppedItem> items = DroppedItemsOf(c.uri);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Path.str(), c.path);
        EXPECT_EQ(items[0].Refusal.str(), c.refusal);
    }
}

TEST(UriList, ItemsComeInTheListsOrderWithoutCommentsAndEmptyLines)
{
    std::vector<TDroppedItem> items =
        DroppedItemsOf("# from a file manager\r\nfile:///a\r\n\r\nhttp://x/y\nfile:///b");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Path.str(), "/a");
    EXPECT_EQ(items[1].Refusal.str(), "Cannot open http://x/y: not a file on this computer");
    EXPECT_EQ(items[2].Path.str(), "/b");
    EXPECT_TRUE(DroppedItemsOf("").empty());
    EXPECT_TRUE(DroppedItemsOf("\r\n# nothing\r\n").empty());
}

} // namespace
