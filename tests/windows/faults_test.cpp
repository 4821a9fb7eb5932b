// What goes wrong with a dropped file on Windows' own file system rules: folders, read-only
// files, names that differ only in letter case and hard links. Each is reported in the status
// line, and no file is changed or left behind. And lengths past what 32 bits count.
#include "WindowsApp.h"

#include "batch/FileChecks.h"
#include "batch/Messages.h"
#include "batch/OutputName.h"
#include "batch/Signals.h"
#include "extract/Extraction.h"
#include "extract/InputChecks.h"

#include <crt/fault_seam.h>
#include <crt/process.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <winioctl.h>

namespace {

const Bytes kStream = literalStream({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

struct Fault {
    const char* name;
    std::wstring (*arrange)(const TempDir& folder); // returns the path to drop
    const char* message;
    std::vector<std::wstring> namesAfter;
};

const Fault kFaults[] = {
    {"missing_input",
     [](const TempDir& f) { return f / L"gone.snd"; },
     "Cannot open gone.snd: No such file or directory",
     {}},
    {"folder_as_input",
     [](const TempDir& f) {
         CreateDirectoryW((f / L"folder.snd").c_str(), nullptr);
         return f / L"folder.snd";
     },
     "Cannot open folder.snd: Is a directory",
     {L"folder.snd"}},
    {"empty_input",
     [](const TempDir& f) {
         writeFile(f / L"empty.snd", {});
         return f / L"empty.snd";
     },
     "Cannot convert empty.snd: the file is empty",
     {L"empty.snd"}},
    {"lower_case_wav_input_is_its_own_output",
     [](const TempDir& f) {
         writeFile(f / L"self.wav", kStream);
         return f / L"self.wav";
     },
     "Cannot convert self.wav: its output would replace it",
     {L"self.wav"}},
    {"a_wav_file_as_input",
     [](const TempDir& f) {
         writeFile(f / L"song.wav", waveFile({1, 2, 3}));
         return f / L"song.wav";
     },
     "song.wav is a WAV file already",
     {L"song.wav"}},
    {"output_name_taken_by_a_folder",
     [](const TempDir& f) {
         writeFile(f / L"x.snd", kStream);
         CreateDirectoryW((f / L"x.WAV").c_str(), nullptr);
         return f / L"x.snd";
     },
     "Cannot write x.WAV: a folder has that name",
     {L"x.WAV", L"x.snd"}},
    {"read_only_earlier_output",
     [](const TempDir& f) {
         writeFile(f / L"r.snd", kStream);
         writeFile(f / L"r.WAV", {9, 9, 9});
         SetFileAttributesW((f / L"r.WAV").c_str(), FILE_ATTRIBUTE_READONLY);
         return f / L"r.snd";
     },
     "Cannot write r.WAV: the file is read-only",
     {L"r.WAV", L"r.snd"}},
    {"hard_link_to_its_own_output",
     [](const TempDir& f) {
         writeFile(f / L"t.WAV", kStream);
         CreateHardLinkW((f / L"t.snd").c_str(), (f / L"t.WAV").c_str(), nullptr);
         return f / L"t.snd";
     },
     "Cannot convert t.snd: its output would replace it",
     {L"t.WAV", L"t.snd"}},
};

// Under wine the Linux files are there too, on drive Z:.
bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A FIFO the test's runner made (PCM_TEST_FIFO, its Linux path), as wine names it.
std::wstring linuxFifo()
{
    wchar_t path[MAX_PATH];
    DWORD size = GetEnvironmentVariableW(L"PCM_TEST_FIFO", path, MAX_PATH);
    if (size == 0 || size >= MAX_PATH)
        return std::wstring();
    std::wstring dos = L"Z:" + std::wstring(path, size);
    for (wchar_t& c : dos)
        if (c == L'/')
            c = L'\\';
    return dos;
}

// Devices and pipes are no regular files, whatever reaches them: Windows' own device names in
// any folder, and under wine the Linux ones.
struct Device {
    const char* name;
    std::wstring (*path)(const TempDir& folder); // empty: not on this system
    const char* message;
};

const Device kDevices[] = {
    {"NUL", [](const TempDir& f) { return f / L"NUL"; }, "Cannot convert NUL: not a regular file"},
    {"aux_snd", [](const TempDir& f) { return f / L"aux.snd"; },
     "Cannot convert aux.snd: not a regular file"},
    {"dev_zero", [](const TempDir&) { return underWine() ? std::wstring(L"Z:\\dev\\zero") : L""; },
     "Cannot convert zero: not a regular file"},
    {"fifo", [](const TempDir&) { return linuxFifo(); },
     "Cannot convert pcm-test-fifo: not a regular file"},
};

void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

class DeviceTest : public WindowsApp, public ::testing::WithParamInterface<Device> {};

TEST_P(DeviceTest, IsNotARegularFile)
{
    TempDir folder;
    std::wstring path = GetParam().path(folder);
    if (path.empty())
        GTEST_SKIP() << "not on this system";
    HGLOBAL drop = makeDrop({path});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    pump();
    EXPECT_EQ(Form1->L_Status->Caption.get().str(), GetParam().message);
    EXPECT_EQ(Form1->LastDrop.Failed(), 1u);
    EXPECT_EQ(folder.list(), std::vector<std::wstring>{});
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

class FaultTest : public WindowsApp, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, IsReportedAndTouchesNothing)
{
    const Fault& fault = GetParam();
    TempDir folder;
    std::wstring path = fault.arrange(folder);
    std::vector<Bytes> before;
    for (const std::wstring& name : folder.list())
        before.push_back(readFile(folder / name));

    HGLOBAL drop = makeDrop({path});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    pump();
    EXPECT_EQ(Form1->L_Status->Caption.get().str(), fault.message);
    EXPECT_EQ(folder.list(), fault.namesAfter) << "nothing added, nothing left behind";
    std::vector<Bytes> after;
    for (const std::wstring& name : folder.list())
        after.push_back(readFile(folder / name));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

using ReplaceTest = WindowsApp;

TEST_F(ReplaceTest, AnEarlierLongerOutputIsReplacedWhole)
{
    TempDir folder;
    Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writeFile(folder / L"a.snd", literalStream(raw));
    writeFile(folder / L"a.WAV", Bytes(5000, 0x55));
    HGLOBAL drop = makeDrop({folder / L"a.snd"});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    pump();
    EXPECT_EQ(Form1->L_Status->Caption.get(), batch::kDoneText);
    EXPECT_EQ(readFile(folder / L"a.WAV"), waveFile(unsignedSamples(raw)));
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"a.WAV", L"a.snd"}));
}

// The file layer's fault seam holds on Windows too: a rename that fails leaves the earlier
// output and no temporary file.
TEST_F(ReplaceTest, AFailedRenameKeepsTheEarlierOutput)
{
    TempDir folder;
    writeFile(folder / L"k.snd", kStream);
    writeFile(folder / L"k.WAV", {7, 7, 7});
    crt::testing::ScopedFaultHook hook([](crt::testing::FileCall call, int, std::size_t) {
        return call == crt::testing::FileCall::Rename ? EACCES : 0;
    });
    HGLOBAL drop = makeDrop({folder / L"k.snd"});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    pump();
    EXPECT_EQ(Form1->L_Status->Caption.get(), "Cannot write k.WAV: Permission denied");
    EXPECT_EQ(readFile(folder / L"k.WAV"), (Bytes{7, 7, 7}));
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"k.WAV", L"k.snd"}));
}

// Every text the status line's window is given, in order.
std::vector<std::wstring> statusTexts;
WNDPROC statusProcedure = nullptr;

LRESULT CALLBACK noteStatusText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        statusTexts.emplace_back(reinterpret_cast<const wchar_t*>(lParam));
    return CallWindowProcW(statusProcedure, window, message, wParam, lParam);
}

// A drop that arrives while a file converts may not write that file's output, whatever the
// letter case of the name it gives; once it is refused, the interrupted file's progress shows
// again: no "Done." for a file that was not written.
TEST_F(ReplaceTest, ANestedDropOfTheSameNameInOtherLettersIsRefused)
{
    HWND status = windowOf(*Form1->L_Status);
    statusTexts.clear();
    statusProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&noteStatusText)));
    TempDir folder;
    Bytes raw(8 << 20, 0x21); // long enough that the second drop comes in the middle
    writeFile(folder / L"song.snd", literalStream(raw));
    writeFile(folder / L"SONG.dat", literalStream({1, 2, 3}));
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES,
                             reinterpret_cast<WPARAM>(makeDrop({folder / L"song.snd"})), 0));
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES,
                             reinterpret_cast<WPARAM>(makeDrop({folder / L"SONG.dat"})), 0));
    ASSERT_TRUE(pumpUntil(
        [] { return Form1->L_Status->Caption.get().view().starts_with("Done. "); }, 60000));
    EXPECT_EQ(Form1->L_Status->Caption.get(), "Done. 1 of 2 files failed: Cannot convert SONG.dat: "
                                              "the conversion in progress is using it");
    EXPECT_EQ(readFile(folder / L"song.WAV"), waveFile(unsignedSamples(raw)));
    SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusProcedure));

    auto refusal = std::find(statusTexts.begin(), statusTexts.end(),
                             L"Cannot convert SONG.dat: the conversion in progress is using it");
    ASSERT_NE(refusal, statusTexts.end());
    // What showed before the nested drop, then the interrupted file's progress on to its end.
    auto resumed = std::find_if(refusal, statusTexts.end(), [](const std::wstring& text) {
        return text.starts_with(L"Extracting... ");
    });
    ASSERT_NE(resumed, statusTexts.end());
    EXPECT_EQ(resumed - refusal, 2) << utf8(refusal[1]);
    EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), L"Done."), 1);
    EXPECT_EQ(statusTexts.back().substr(0, 6), L"Done. ");
}

// The session ends while a file converts: its temporary file goes (Windows removes it once the
// process is ended, as it is then), no output is left behind under the target's name, and the
// next file of the drop is not begun: nothing is created that the clean-up would miss.
TEST_F(ReplaceTest, AnEndingSessionTakesTheTemporaryFile)
{
    batch::HandleSignals();
    Application->OnEndSession = [] { crt::cleanUpForEnding(); };
    HWND status = windowOf(*Form1->L_Status);
    statusTexts.clear();
    statusProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&noteStatusText)));
    TempDir folder;
    writeFile(folder / L"long.snd", literalStream(Bytes(8 << 20, 0x44)));
    writeFile(folder / L"long.WAV", {3, 3, 3});
    writeFile(folder / L"next.snd", kStream);
    ASSERT_TRUE(PostMessageW(
        mainWindow(), WM_DROPFILES,
        reinterpret_cast<WPARAM>(makeDrop({folder / L"long.snd", folder / L"next.snd"})), 0));
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_ENDSESSION, TRUE, 0));
    ASSERT_TRUE(pumpUntil(
        [] { return Form1->L_Status->Caption.get().view().starts_with("Done. "); }, 60000));
    Application->OnEndSession = nullptr;
    crt::testing::forgetEnding();
    SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusProcedure));
    EXPECT_EQ(Form1->L_Status->Caption.get(), "Done. 2 of 2 files failed.");
    ASSERT_GE(statusTexts.size(), 2u);
    EXPECT_EQ(statusTexts[statusTexts.size() - 2].substr(0, 23), L"Cannot write next.WAV: ");
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"long.WAV", L"long.snd", L"next.snd"}));
    EXPECT_EQ(readFile(folder / L"long.WAV"), (Bytes{3, 3, 3}));
}

// Calls the status line's window gets a text: for acting in the middle of a conversion.
std::function<void(const std::wstring&)> onStatusText;

LRESULT CALLBACK actOnStatusText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT && onStatusText)
        onStatusText(reinterpret_cast<const wchar_t*>(lParam));
    return CallWindowProcW(statusProcedure, window, message, wParam, lParam);
}

// An earlier output made read-only while its file converts is not replaced: the check is made
// again when the new file is done.
TEST_F(ReplaceTest, AnOutputMadeReadOnlyMeanwhileIsKept)
{
    HWND status = windowOf(*Form1->L_Status);
    statusProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&actOnStatusText)));
    TempDir folder;
    writeFile(folder / L"r.snd", literalStream(Bytes(1 << 20, 0x21)));
    writeFile(folder / L"r.WAV", {9, 9, 9});
    onStatusText = [&](const std::wstring& text) {
        if (text == L"Extracting... 30%")
            SetFileAttributesW((folder / L"r.WAV").c_str(), FILE_ATTRIBUTE_READONLY);
    };
    HGLOBAL drop = makeDrop({folder / L"r.snd"});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    pump();
    onStatusText = nullptr;
    SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusProcedure));
    EXPECT_EQ(Form1->L_Status->Caption.get(), "Cannot write r.WAV: the file is read-only");
    EXPECT_EQ(readFile(folder / L"r.WAV"), (Bytes{9, 9, 9}));
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"r.WAV", L"r.snd"}));
    SetFileAttributesW((folder / L"r.WAV").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The new file's data is flushed (FlushFileBuffers) before it takes the target's name; a flush
// that fails keeps the earlier output.
TEST_F(ReplaceTest, TheDataIsFlushedBeforeTheRename)
{
    using crt::testing::FileCall;
    TempDir folder;
    writeFile(folder / L"k.snd", kStream);
    writeFile(folder / L"k.WAV", {7, 7, 7});
    std::vector<FileCall> calls;
    bool flushFails = false;
    crt::testing::ScopedFaultHook hook([&](FileCall call, int, std::size_t) {
        if (call == FileCall::Sync || call == FileCall::Rename)
            calls.push_back(call);
        return call == FileCall::Sync && flushFails ? EIO : 0;
    });
    const Bytes converted =
        waveFile(unsignedSamples({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    for (bool fails : {true, false}) {
        flushFails = fails;
        calls.clear();
        HGLOBAL drop = makeDrop({folder / L"k.snd"});
        ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
        pump();
        EXPECT_EQ(Form1->L_Status->Caption.get(),
                  fails ? "Cannot write k.WAV: Input/output error" : "Done.");
        EXPECT_EQ(readFile(folder / L"k.WAV"), fails ? Bytes({7, 7, 7}) : converted);
        std::vector<FileCall> expected = {FileCall::Sync};
        if (!fails)
            expected.push_back(FileCall::Rename);
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"k.WAV", L"k.snd"}));
    }
}

class NoEvents : public batch::BatchEvents {
public:
    void FileStarted(const batch::FileNames&) override {}
    void Group() override {}
    void Tenth(int) override {}
    void FileEnded(const batch::FileResult& result) override { results.push_back(result); }
    void CommitFailed(const batch::FileResult& result) override { results.push_back(result); }
    std::vector<batch::FileResult> results;
};

// With -n a file that takes the output's name while the output is written is kept: the rename
// (MoveFileExW without replacing) does not take a name that is in use.
TEST(KeepTest, AFileThatAppearsAtTheOutputNameIsKept)
{
    using crt::testing::FileCall;
    TempDir folder;
    writeFile(folder / L"n.snd", kStream);
    crt::testing::ScopedFaultHook hook([&](FileCall call, int, std::size_t) {
        if (call == FileCall::Rename)
            writeFile(folder / L"n.WAV", {'p', 'r', 'e', 'c'});
        return 0;
    });
    NoEvents events;
    batch::Batch batcher({.outputFolder = AnsiString(), .existing = batch::Existing::Keep});
    extract::Extraction extraction;
    batcher.Run({AnsiString(utf8(folder / L"n.snd"))}, extraction, events);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].outcome, batch::Outcome::Kept);
    EXPECT_EQ(events.results[0].message, "Skipped n.snd: n.WAV exists already");
    EXPECT_EQ(readFile(folder / L"n.WAV"), (Bytes{'p', 'r', 'e', 'c'}));
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"n.WAV", L"n.snd"}));
}

// The length of an input over 2 GB and over 4 GB, as sparse files that cost no disk.
TEST(Lengths, AreTakenWithSixtyFourBits)
{
    TempDir folder;
    struct Case {
        const wchar_t* name;
        long long size;
        const char* failure;
    } cases[] = {
        {L"big3g.snd", 3LL << 30, ""},
        {L"big5g.snd", 5LL << 30, "Cannot convert big5g.snd: larger than 4 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.name));
        std::wstring path = folder / c.name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER size;
        size.QuadPart = c.size;
        ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file));
        CloseHandle(file);

        AnsiString input(utf8(path));
        AnsiString output = batch::OutputName(input);
        batch::CheckedFile checked = extract::CheckInput(input, batch::NamesOf(input, output));
        EXPECT_EQ(checked.failure, c.failure);
        if (checked.failure.IsEmpty()) {
            EXPECT_EQ(checked.length, c.size);
        }
        checked.input.reset();
        DeleteFileW(path.c_str());
    }
}

} // namespace
