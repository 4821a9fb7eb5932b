// The drop as DragQueryFileA answers it on Linux.
#include <shellapi.h>
#include <winapi/drop_table.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DragQueryFile, CountLengthAndCopy)
{
    HDROP drop = winapi::registerDrop({"/a/one.snd", std::string(300, 'x')});
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 260), 2u);
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 300u);

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "/a/one.");
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, 0), 0u);

    std::string whole(301, '#');
    EXPECT_EQ(DragQueryFileA(drop, 1, whole.data(), 301), 300u);
    EXPECT_EQ(whole, std::string(300, 'x') + '\0');

    EXPECT_EQ(DragQueryFileA(drop, 2, buffer, sizeof buffer), 0u);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

} // namespace
