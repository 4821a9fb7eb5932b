// The application started on the win32 backend as WinMain starts it, with the main window on
// screen, and helpers that act on the real windows as the shell and the user would.
#pragma once

#include "forms/About.h"
#include "forms/Main.h"
#include "support/Streams.h"
#include "support/Title.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WindowsApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND mainWindow() const { return Form1->Handle; }
};

// Lets messages through until the condition holds or the time is up; true if it held. The limit
// is generous: under qemu-i386 the 32-bit build runs many times slower.
bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 60000);
// Lets through what is pending now.
void pump();

// A fresh folder under the system's temporary folder, removed with its files afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }
    // Names in the folder, sorted.
    std::vector<std::wstring> list() const;

private:
    std::wstring path_;
};

void writeFile(const std::wstring& path, const Bytes& bytes);
Bytes readFile(const std::wstring& path);

// A drop as the shell makes it: a DROPFILES block of wide paths in movable global memory.
HGLOBAL makeDrop(const std::vector<std::wstring>& paths);

std::string utf8(const std::wstring& text);
std::wstring windowText(HWND window);
// A child window's rectangle in its parent's client coordinates.
RECT childRect(HWND child);
RECT clientRect(HWND window);
RECT windowRect(HWND window);
// The native window of a control, and the font it draws with.
HWND windowOf(TControl& control);
LOGFONTW fontOf(HWND control);

// A literal-only compressed stream that decodes to the raw bytes, and what the converter
// writes for those raw bytes.
