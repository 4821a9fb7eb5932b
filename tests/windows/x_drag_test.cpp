// Files dragged onto the main window by a Linux program, through the X server and wine's own
// drag and drop: run by x-drag-under-wine.sh, which does the drag once both files are there.
#include "WindowsApp.h"
#include "batch/Messages.h"

#include <cstdlib>

namespace {

using XDragTest = WindowsApp;

TEST_F(XDragTest, FilesDraggedFromAnotherProgramAreConvertedUnderTheirOwnNames)
{
    const char* unixFolder = std::getenv("PCM_X_DRAG_FOLDER");
    if (unixFolder == nullptr)
        GTEST_SKIP() << "only with a drag from x-drag-under-wine.sh";
    // The Unix folder on wine's drive Z:.
    std::wstring folder = L"Z:";
    for (const char* at = unixFolder; *at != '\0'; ++at)
        folder += *at == '/' ? L'\\' : static_cast<wchar_t>(*at);
    std::wstring japanese = L"\x65E5\x672C\x8A9E\x30D5\x30A1\x30A4\x30EB.snd"; // 日本語ファイル.snd
    std::wstring plain = L"nb2 \x4E8C.snd";                                    // nb2 二.snd
    Bytes longRaw;
    for (int i = 0; i < 3000; ++i)
        longRaw.push_back(static_cast<std::uint8_t>(i * 7));
    Bytes shortRaw = {0x00, 0x7F, 0x10, 0x20, 0x30};
    // The files appear whole: the drag starts once both are there.
    writeFile(folder + L"\\" + japanese + L".part", literalStream(longRaw));
    writeFile(folder + L"\\" + plain + L".part", literalStream(shortRaw));
    ASSERT_TRUE(MoveFileW((folder + L"\\" + japanese + L".part").c_str(),
                          (folder + L"\\" + japanese).c_str()));
    ASSERT_TRUE(
        MoveFileW((folder + L"\\" + plain + L".part").c_str(), (folder + L"\\" + plain).c_str()));

    // The drag brings the plain name first, the Japanese one last.
    ASSERT_TRUE(pumpUntil([&] {
        return Form1->L_Status->Caption.get() == batch::kDoneText &&
               windowText(windowOf(*Form1->L_FileName)) == japanese;
    }));

    EXPECT_EQ(readFile(folder + L"\\\x65E5\x672C\x8A9E\x30D5\x30A1\x30A4\x30EB.WAV"),
              waveFile(unsignedSamples(longRaw)));
    EXPECT_EQ(readFile(folder + L"\\nb2 \x4E8C.WAV"), waveFile(unsignedSamples(shortRaw)));
    // The labels, as their windows carry them: the texts they draw with the wide calls.
    EXPECT_EQ(windowText(windowOf(*Form1->L_OutFile)),
              L"\x65E5\x672C\x8A9E\x30D5\x30A1\x30A4\x30EB.WAV");
    EXPECT_EQ(utf8(windowText(windowOf(*Form1->L_Status))), batch::kDoneText);
    EXPECT_EQ(Form1->LastDrop.Failed(), 0u);
}

} // namespace
