// Measures what the message pump costs the conversion on the win32 backend: the time of one
// Application->ProcessMessages() call while nothing is pending, and the speed of a conversion
// dropped on the main window. Run under wine or on Windows: pump_bench [MEGABYTES]
#include "app/Title.h"
#include "forms/About.h"
#include "forms/Main.h"

#include <vcl/Win32Backend.h>

#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

HGLOBAL dropOf(const std::string& path)
{
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + path.size() + 2);
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    std::copy(path.begin(), path.end(), reinterpret_cast<char*>(block + 1));
    GlobalUnlock(memory);
    return memory;
}

} // namespace

int main(int argc, char** argv)
{
    int megabytes = argc > 1 ? std::atoi(argv[1]) : 32;
    InstallBackend(CreateWin32Backend());
    Application->Title = kApplicationTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->MainForm()->Show();
    Application->ProcessMessagesNow();

    constexpr long kCalls = 200'000'000;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < kCalls; ++i)
        Application->ProcessMessages();
    double pumpTime = seconds(start);
    std::printf("ProcessMessages, nothing pending: %.2f ns per call (%ld calls in %.2f s)\n",
                pumpTime * 1e9 / kCalls, kCalls, pumpTime);

    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string input = std::string(folder) + "pump_bench.snd";
    std::string output = std::string(folder) + "pump_bench.WAV";
    std::vector<unsigned char> stream;
    // Groups of one literal and seven references of 16 bytes: 15 input bytes give 113 samples.
    while (stream.size() < static_cast<std::size_t>(megabytes) * 1024 * 1024) {
        stream.insert(stream.end(), {0x7F, 0x55});
        for (int i = 0; i < 7; ++i)
            stream.insert(stream.end(), {0x01, 0xF0});
    }
    std::FILE* file = std::fopen(input.c_str(), "wb");
    std::fwrite(stream.data(), 1, stream.size(), file);
    std::fclose(file);

    start = std::chrono::steady_clock::now();
    PostMessageA(Form1->Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(input)), 0);
    Application->ProcessMessagesNow();
    double convertTime = seconds(start);
    std::printf("conversion of %d MB of input: %.2f s, %.1f MB/s of input (status: %s)\n",
                megabytes, convertTime, megabytes / convertTime,
                Form1->L_Status->Caption.get().c_str());
    DeleteFileA(input.c_str());
    DeleteFileA(output.c_str());
    Application->DestroyForms();
    return 0;
}
