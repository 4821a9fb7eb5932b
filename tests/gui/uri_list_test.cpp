// A drop's URI list as the Qt backend reads it: which items are files of this computer, their
// paths to the byte, and why the others are refused.
#include <vcl/UriList.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// An item as the failures show it: a refusal by its number.
static void PrintTo(const TDroppedItem& item, std::ostream* out)
{
    *out << item.Path.str() << " (refusal " << static_cast<int>(item.Refusal) << ")";
}

namespace {

struct UriCase {
    const char* uri;
    std::string path; // for a refusal, the URI as it was dropped
    TDropRefusal refusal = TDropRefusal::None;
};

TEST(UriList, EachUriBecomesAPathOrARefusal)
{
    const TDropRefusal elsewhere = TDropRefusal::NotOnThisComputer;
    const TDropRefusal bad = TDropRefusal::NotAFileAddress;
    const UriCase cases[] = {
        {"file:///a", "/a"},
        {"file://localhost/a", "/a"},
        {"FILE://LocalHost/a", "/a"},
        {"file:/a", "/a"},
        {"file://elsewhere/a", "file://elsewhere/a", elsewhere},
        {"file://tmp/x/v3.snd", "file://tmp/x/v3.snd", elsewhere},
        {"http://x/y.snd", "http://x/y.snd", elsewhere},
        {"smb://host/share/a.snd", "smb://host/share/a.snd", elsewhere},
        // The escapes are the name's bytes, whatever they are: Latin-1, UTF-8, a space, a '%'.
        {"file:///tmp/x/%E9t%E9.snd", "/tmp/x/\xE9t\xE9.snd"},
        {"file:///tmp/%e6%97%a5%e6%9c%ac.snd", "/tmp/\xE6\x97\xA5\xE6\x9C\xAC.snd"},
        {"file:///a%20b%25c", "/a b%c"},
        {"file:///a%zz%4", "/a%zz%4"},
        {"file:///tmp/x/dir/", "/tmp/x/dir/"},
        {"file:///a%2Fb", "file:///a%2Fb", bad},
        {"file:///a%00b", "file:///a%00b", bad},
        {"file://localhost", "file://localhost", bad},
        {"file:a.snd", "file:a.snd", bad},
        {"/tmp/a.snd", "/tmp/a.snd", bad},
        // A refused item keeps its bytes, whatever they are; the window escapes them.
        {"http://x/\x1B[2J\xFF\xC3\xA9", "http://x/\x1B[2J\xFF\xC3\xA9", elsewhere},
    };
    for (const UriCase& c : cases) {
        SCOPED_TRACE(c.uri);
        std::vector<TDroppedItem> items = DroppedItemsOf(c.uri);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Path.str(), c.path);
        EXPECT_EQ(items[0].Refusal, c.refusal);
    }
}

TEST(UriList, ItemsComeInTheListsOrderWithoutCommentsAndEmptyLines)
{
    std::vector<TDroppedItem> items =
        DroppedItemsOf("# from a file manager\r\nfile:///a\r\n\r\nhttp://x/y\nfile:///b");
    EXPECT_EQ(items, (std::vector<TDroppedItem>{
                         {"/a"}, {"http://x/y", TDropRefusal::NotOnThisComputer}, {"/b"}}));
    EXPECT_TRUE(DroppedItemsOf("").empty());
    EXPECT_TRUE(DroppedItemsOf("\r\n# nothing\r\n").empty());
}

} // namespace
