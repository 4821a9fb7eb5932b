// Files dropped the way the shell drops them: one WM_DROPFILES with a DROPFILES block.
#include "WindowsApp.h"
#include "batch/Messages.h"

namespace {

using DropTest = WindowsApp;

TEST_F(DropTest, ConvertsEveryFileOfTheDropBesideItAndShowsTheLast)
{
    TempDir folder;
    // A stream with a reference that overlaps itself, and a longer one under a Japanese name
    // that takes the decoder through many groups and progress steps.
    Bytes shortStream = {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80};
    Bytes shortRaw = {0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x80};
    Bytes longRaw;
    for (int i = 0; i < 5000; ++i)
        longRaw.push_back(static_cast<std::uint8_t>(i * 7));
    std::wstring first = folder / L"one.snd";
    std::wstring second = folder / L"\x65E5\x672C\x8A9E\x306E\x97F3.dat"; // 日本語の音.dat
    writeFile(first, shortStream);
    writeFile(second, literalStream(longRaw));

    EXPECT_NE(GetWindowLongPtrW(mainWindow(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0)
        << "the main window is a drop target";
    HGLOBAL drop = makeDrop({first, second});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    ASSERT_TRUE(pumpUntil([] { return Form1->L_Status->Caption.get() == batch::kDoneText; }));

    EXPECT_EQ(readFile(folder / L"one.WAV"), waveFile(unsignedSamples(shortRaw)));
    EXPECT_EQ(readFile(folder / L"\x65E5\x672C\x8A9E\x306E\x97F3.WAV"),
              waveFile(unsignedSamples(longRaw)));

    std::wstring shownIn = L"\x65E5\x672C\x8A9E\x306E\x97F3.dat";
    std::wstring shownOut = L"\x65E5\x672C\x8A9E\x306E\x97F3.WAV";
    EXPECT_EQ(Form1->L_FileName->Caption.get().str(), utf8(shownIn));
    EXPECT_EQ(Form1->L_OutFile->Caption.get().str(), utf8(shownOut));
    // What the label windows carry, read back through the wide API.
    EXPECT_EQ(windowText(windowOf(*Form1->L_FileName)), shownIn);
    EXPECT_EQ(windowText(windowOf(*Form1->L_OutFile)), shownOut);
    EXPECT_EQ(utf8(windowText(windowOf(*Form1->L_Status))), batch::kDoneText);

    EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE))
        << "the drop is released once the form has handled it";
}

} // namespace
