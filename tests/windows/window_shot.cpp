// Starts pcm-extractor.exe as a user would, finds its window by the title, checks it, saves
// pictures of it and of the About window, and closes it with its close box.
//   window_shot PROGRAM OUT_DIR
// Exit status 0 when every check passed; what failed is printed.
#include "support/Title.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr const wchar_t* kAboutCaption = L"Velmora Tesk PCM Extractor\x306B\x3064\x3044\x3066";
int failures = 0;
// The waits are long enough for the 32-bit build under qemu-i386, many times slower.
constexpr DWORD kStartMs = 180000;
constexpr DWORD kWindowMs = 60000;

void check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

template <class Find> HWND waitFor(Find find, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (HWND window = find(); window != nullptr && IsWindowVisible(window))
            return window;
        Sleep(50);
    }
    return nullptr;
}

// The screen's pixels in the rectangle, as a 24-bit BMP file.
bool saveScreen(const RECT& rect, const std::string& path)
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageSize;
    bool written = false;
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                  std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  std::fwrite(bits, 1, imageSize, out) == imageSize;
        written = std::fclose(out) == 0 && written;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

RECT around(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: window_shot PROGRAM OUT_DIR\n", stderr);
        return 2;
    }
    std::string program = argv[1];
    std::string out = argv[2];

    // A path on the command line must change nothing: the program reads no arguments.
    std::string input = out + "\\argument.snd";
    if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fputc(0, file);
        std::fclose(file);
    }
    std::string commandLine = "\"" + program + "\" \"" + input + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::printf("FAILED: cannot start %s (error %lu)\n", program.c_str(), GetLastError());
        return 1;
    }

    HWND main = waitFor([] { return FindWindowA(nullptr, kTitle); }, kStartMs);
    check(main != nullptr, "the main window appears with the title as caption");
    if (main == nullptr) {
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    DWORD owner = 0;
    GetWindowThreadProcessId(main, &owner);
    check(owner == process.dwProcessId, "the window belongs to the program started");
    RECT client;
    GetClientRect(main, &client);
    check(client.right == 444 && client.bottom == 65, "its client area is 444 x 65");
    HWND about = FindWindowExA(main, nullptr, nullptr, "About");
    check(about != nullptr, "the About button is a child of the main window");

    Sleep(500); // let it paint
    check(saveScreen(around(main), out + "\\windows-main.bmp"), "picture of the main window");

    if (about != nullptr) {
        PostMessageA(about, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
        PostMessageA(about, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
        HWND dialog = waitFor([] { return FindWindowW(nullptr, kAboutCaption); }, kWindowMs);
        check(dialog != nullptr, "About opens its window");
        if (dialog != nullptr) {
            RECT both = around(main);
            RECT second = around(dialog);
            check(second.left == both.left && second.top == both.top,
                  "the About window opens on the main window's corner");
            UnionRect(&both, &both, &second);
            Sleep(500);
            check(saveScreen(both, out + "\\windows-about.bmp"), "picture of the About window");
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            DWORD start = GetTickCount();
            while (IsWindowVisible(dialog) && GetTickCount() - start < kWindowMs)
                Sleep(50);
            check(!IsWindowVisible(dialog), "the close box hides the About window");
        }
    }

    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    bool ended = WaitForSingleObject(process.hProcess, kWindowMs) == WAIT_OBJECT_0;
    check(ended, "the close box ends the program");
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    check(ended && exitCode == 0, "the program's exit code is 0");
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    check(GetFileAttributesA((out + "\\argument.WAV").c_str()) == INVALID_FILE_ATTRIBUTES,
          "the path on the command line was not converted");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return failures == 0 ? 0 : 1;
}
