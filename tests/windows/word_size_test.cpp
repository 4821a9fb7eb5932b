// What depends on the build's word size: the message fields that carry handles and pointers,
// and file lengths past what 32 bits hold.
#include "WindowsApp.h"
#include "batch/Messages.h"

#include <crt/files.h>
#include <crt/stream.h>

#include <shellapi.h>
#include <winioctl.h>

namespace {

using DropHandleTest = WindowsApp;

TEST(WordSizeTest, MessageParametersArePointerSized)
{
    struct Sizes {
        std::size_t pointer, wParam, lParam, result, message;
        bool operator==(const Sizes&) const = default;
    };
#ifdef _WIN64
    constexpr Sizes expected{8, 8, 8, 8, 32};
#else
    constexpr Sizes expected{4, 4, 4, 4, 16};
#endif
    Sizes actual{sizeof(void*), sizeof(WPARAM), sizeof(LPARAM), sizeof(LRESULT), sizeof(TMessage)};
    EXPECT_TRUE(actual == expected)
        << "pointer " << actual.pointer << ", WPARAM " << actual.wParam << ", LPARAM "
        << actual.lParam << ", LRESULT " << actual.result << ", TMessage " << actual.message;
    EXPECT_EQ(sizeof(TMessage::WParam), sizeof(HDROP)) << "a drop handle fits the WParam";
}

TEST_F(DropHandleTest, AHandleInWParamReachesTheWindowWhole)
{
    TempDir folder;
    writeFile(folder / L"h.snd", literalStream({7, 8, 9}));
    HGLOBAL drop = makeDrop({folder / L"h.snd"});
    WPARAM wParam = reinterpret_cast<WPARAM>(drop);
    EXPECT_EQ(reinterpret_cast<HGLOBAL>(wParam), drop);
    SendMessageW(mainWindow(), WM_DROPFILES, wParam, 0);
    EXPECT_EQ(Form1->L_Status->Caption.get(), batch::kDoneText);
    EXPECT_EQ(readFile(folder / L"h.WAV"), waveFile(unsignedSamples({7, 8, 9})));
}

// A file of the length with nothing written: the file system keeps it sparse.
void makeSparse(const std::wstring& path, std::int64_t length)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = length;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

TEST(LargeFileTest, LengthsPastTwoAndFourGigabytesAreExact)
{
    TempDir folder;
    for (std::int64_t length : {0x80000001ll, 0x100000005ll}) {
        SCOPED_TRACE(length);
        std::wstring path = folder / L"big.snd";
        makeSparse(path, length);
        crt::FILE* stream = crt::fopen(utf8(path).c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(crt::fileLength(crt::fileno(stream)), length);
        crt::fclose(stream);
        DeleteFileW(path.c_str());
    }
}

} // namespace
