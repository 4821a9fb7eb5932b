// pcm-pack.exe as a Windows user runs it: a 16-bit stereo 44.1 kHz WAV file packed and
// extracted again by pcm-extract.exe, the stream's own samples packed losslessly, Japanese
// names and wildcards, and a console of its own held open after a failure.
#include "WindowsApp.h"

#include "Programs.h"

#include <cmath>
#include <numbers>

namespace {

ToolRun pack(const std::wstring& arguments, const std::wstring& folder,
             const std::wstring& input = L"")
{
    return runProgram(L"pcm-pack.exe", arguments, folder, input);
}

ToolRun pack(const std::wstring& arguments, const std::wstring& folder,
             const Redirections& redirections)
{
    return runProgram(L"pcm-pack.exe", arguments, folder, redirections);
}

ToolRun extract(const std::wstring& arguments, const std::wstring& folder)
{
    return runProgram(L"pcm-extract.exe", arguments, folder);
}

// A 16-bit PCM WAV file of a sine on both channels.
Bytes stereoTone(int rate, double frequency, double seconds)
{
    auto frames = static_cast<std::uint32_t>(seconds * rate);
    auto u32 = [](Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes file = {'R', 'I', 'F', 'F'};
    u32(file, 36 + frames * 4);
    for (char c : std::string("WAVEfmt "))
        file.push_back(static_cast<std::uint8_t>(c));
    u32(file, 16);
    file.insert(file.end(), {1, 0, 2, 0});
    u32(file, static_cast<std::uint32_t>(rate));
    u32(file, static_cast<std::uint32_t>(rate) * 4);
    file.insert(file.end(), {4, 0, 16, 0, 'd', 'a', 't', 'a'});
    u32(file, frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(16000 * std::sin(2 * std::numbers::pi * frequency * i / rate))));
        for (int channel = 0; channel < 2; ++channel)
            file.insert(file.end(),
                        {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    }
    return file;
}

// How closely the WAV file's samples follow the sine, leaving out the resampler's edges.
double correlation(const Bytes& wave, double frequency)
{
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 44 + 200; i + 200 < wave.size(); ++i) {
        double x = (wave[i] - 128.0) / 128;
        double y = std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i - 44) / 22050);
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xx > 0 ? xy / std::sqrt(xx * yy) : 0;
}

TEST(PackTest, PacksAStereoWaveFileThatExtractsAgain)
{
    TempDir folder;
    writeFile(folder / L"tone.wav", stereoTone(44100, 440, 0.5));
    ToolRun packed = pack(L"tone.wav", folder / L"");
    EXPECT_EQ(packed.status, 0u) << packed.err;
    EXPECT_TRUE(
        packed.err.starts_with("FileName : tone.wav\nOutFile  : tone.snd\nPacking... 00%\n"))
        << packed.err;
    EXPECT_TRUE(
        packed.err.ends_with("Done.\ntone.wav: converted from 44100 Hz, 2 channels, 16 bits\n"))
        << packed.err;
    EXPECT_EQ(packed.out, "");
    ToolRun extracted = extract(L"tone.snd", folder / L"");
    EXPECT_EQ(extracted.status, 0u) << extracted.err;
    Bytes wave = readFile(folder / L"tone.WAV");
    EXPECT_EQ(wave.size(), 44u + 11025);
    EXPECT_GT(correlation(wave, 440), 0.995);
}

// Extracted, packed, extracted: the same WAV file, byte for byte.
TEST(PackTest, PacksTheStreamsOwnSamplesLosslessly)
{
    TempDir folder;
    Bytes raw;
    std::uint32_t state = 7;
    for (int i = 0; i < 50000; ++i) {
        state = state * 1664525u + 1013904223u;
        raw.push_back(static_cast<std::uint8_t>(i % 3000 < 1500 ? (state >> 24) % 5 : state >> 24));
    }
    const Bytes wave = waveFile(unsignedSamples(raw));
    writeFile(folder / L"voice01.WAV", wave);
    ToolRun packed = pack(L"--suffix=.dat voice01.WAV", folder / L"");
    EXPECT_EQ(packed.status, 0u) << packed.err;
    EXPECT_EQ(packed.err.find("converted"), std::string::npos) << packed.err;
    ASSERT_TRUE(CreateDirectoryW((folder / L"again").c_str(), nullptr));
    ToolRun extracted = extract(L"-o again voice01.dat", folder / L"");
    EXPECT_EQ(extracted.status, 0u) << extracted.err;
    EXPECT_EQ(readFile(folder / L"again\\voice01.WAV"), wave);
    DeleteFileW((folder / L"again\\voice01.WAV").c_str());
    RemoveDirectoryW((folder / L"again").c_str());

    // The game's file is kept unless -f says otherwise.
    ToolRun again = pack(L"-S .dat voice01.WAV", folder / L"");
    EXPECT_EQ(again.status, 1u);
    EXPECT_TRUE(again.err.ends_with("pcm-pack: Cannot write voice01.dat: the file exists already; "
                                    "-f replaces it\n"))
        << again.err;
    // With -f it is replaced, and a file packed from standard input goes to standard output.
    ToolRun forced = pack(L"-q -f -S .dat voice01.WAV", folder / L"");
    EXPECT_EQ(forced.status, 0u) << forced.err;
    EXPECT_EQ(forced.err, "");
    ASSERT_TRUE(CreateDirectoryW((folder / L"tmp").c_str(), nullptr));
    Redirections fromFile;
    fromFile.input = folder / L"voice01.WAV";
    fromFile.temporaries = folder / L"tmp\\";
    ToolRun piped = pack(L"-q -", folder / L"", fromFile);
    EXPECT_EQ(piped.status, 0u) << piped.err;
    Bytes stream = readFile(folder / L"voice01.dat");
    EXPECT_EQ(piped.out, std::string(stream.begin(), stream.end()));
}

// Standard input from a pipe is kept in the temporary folder while it packs (some formats need
// to seek), and the stream while it is proven; the folder is left empty. Standard output on the
// input's own file gets nothing.
TEST(PackTest, PacksAPipeAndNeverIntoItsOwnInput)
{
    TempDir folder;
    ASSERT_TRUE(CreateDirectoryW((folder / L"tmp").c_str(), nullptr));
    const Bytes tone = stereoTone(44100, 440, 0.2);
    writeFile(folder / L"tone.wav", tone);
    Redirections inFolder;
    inFolder.temporaries = folder / L"tmp\\";
    ToolRun packed = pack(L"-q -c tone.wav", folder / L"", inFolder);
    EXPECT_EQ(packed.status, 0u) << packed.err;
    Redirections piped;
    piped.piped = tone;
    piped.temporaries = folder / L"tmp\\";
    ToolRun fromPipe = pack(L"-q -", folder / L"", piped);
    EXPECT_EQ(fromPipe.status, 0u) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, packed.out);
    Redirections onItself;
    onItself.output = folder / L"tone.wav";
    onItself.temporaries = folder / L"tmp\\";
    ToolRun refused = pack(L"-q -c tone.wav", folder / L"", onItself);
    EXPECT_EQ(refused.status, 1u);
    EXPECT_EQ(refused.err, "pcm-pack: Cannot pack tone.wav: standard output is the same file\n");
    EXPECT_EQ(readFile(folder / L"tone.wav"), tone);
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"tmp", L"tone.wav"}));
}

TEST(PackTest, TakesJapaneseNamesAndWildcards)
{
    TempDir folder;
    std::wstring japanese = L"\x65E5\x672C\x8A9E\x306E\x97F3"; // 日本語の音
    writeFile(folder / (japanese + L".wav"), stereoTone(44100, 300, 0.2));
    writeFile(folder / L"two.wav", waveFile({1, 2, 3}));
    ToolRun named = pack(L"\"" + japanese + L".wav\"", folder / L"");
    EXPECT_EQ(named.status, 0u) << named.err;
    EXPECT_TRUE(named.err.starts_with("FileName : " + utf8(japanese) +
                                      ".wav\nOutFile  : " + utf8(japanese) + ".snd\n"))
        << named.err;
    DeleteFileW((folder / (japanese + L".snd")).c_str());
    ToolRun matched = pack(L"*.wav", folder / L"");
    EXPECT_EQ(matched.status, 0u) << matched.err;
    EXPECT_TRUE(matched.err.ends_with("2 files: 2 packed, 0 failed\n")) << matched.err;
    // A wildcard in quotes is no wildcard; "/?" asks for help.
    ToolRun quoted = pack(L"\"*.wav\"", folder / L"");
    EXPECT_EQ(quoted.status, 1u);
    EXPECT_NE(quoted.err.find("pcm-pack: Cannot open *.wav: "), std::string::npos) << quoted.err;
    ToolRun help = pack(L"/?", folder / L"");
    EXPECT_EQ(help.status, 0u);
    EXPECT_TRUE(help.out.starts_with("Usage: pcm-pack")) << help.out;
    ToolRun extracted = extract(L"\"" + japanese + L".snd\" two.snd", folder / L"");
    EXPECT_EQ(extracted.status, 0u) << extracted.err;
    EXPECT_EQ(readFile(folder / (japanese + L".WAV")).size(), 44u + 4410);
    EXPECT_EQ(readFile(folder / L"two.WAV"), waveFile({1, 2, 3}));
}

// Attached to the process's console for a moment: when it shows that it waits for a key, a key
// pressed into it, as the user presses it. Whether it did.
bool pressKeyOnceItAsks(DWORD processId)
{
    if (!AttachConsole(processId))
        return false;
    auto open = [](const wchar_t* name) {
        return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    };
    bool asks = false;
    HANDLE output = open(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (output != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(output, &info)) {
        DWORD cells =
            static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwCursorPosition.Y + 1);
        std::wstring screen(cells, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, screen.data(), cells, COORD{0, 0}, &read);
        asks = screen.find(L"Press a key to close this window.") != std::wstring::npos;
    }
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (asks) {
        HANDLE input = open(L"CONIN$");
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        key.Event.KeyEvent.uChar.UnicodeChar = L'\r';
        DWORD written = 0;
        WriteConsoleInputW(input, &key, 1, &written);
        CloseHandle(input);
    }
    FreeConsole();
    return asks;
}

// Started from Explorer (a drop on it), its console is its own and closes with it: after a
// failure it waits for a key, so that the user can read why. In a shared console, or with
// none, it ends at once (the other tests). It is looked at only once it has had time to fail
// (the i686 build under qemu is many times slower), since while another process shares its
// console it does not wait.
TEST(PackTest, HoldsItsOwnConsoleOpenAfterAFailure)
{
    TempDir folder;
    std::wstring path = programPath(L"pcm-pack.exe");
    std::wstring commandLine = L"pcm-pack.exe missing.wav";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_CONSOLE, nullptr, (folder / L"").c_str(), &startup,
                               &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 3000), static_cast<DWORD>(WAIT_TIMEOUT));
    FreeConsole();
    bool asked = false;
    for (int wait = 0; wait < 60 && !asked; ++wait) {
        if (WaitForSingleObject(process.hProcess, 1000) != WAIT_TIMEOUT)
            break;
        asked = pressKeyOnceItAsks(process.dwProcessId);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 1u);
    if (status == STILL_ACTIVE)
        TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace
