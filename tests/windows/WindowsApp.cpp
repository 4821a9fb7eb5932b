#include "WindowsApp.h"

#include <vcl/Win32Backend.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>

void WindowsApp::SetUp()
{
    // Once for all tests, as the executable's main installs it.
    if (InstalledBackend() == nullptr)
        InstallBackend(CreateWin32Backend());
    Application->Initialize();
    Application->Title = kTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->MainForm()->Show(); // as Run starts
    pump();
}

void WindowsApp::TearDown()
{
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    pump();
}

void pump() { Application->ProcessMessagesNow(); }

bool pumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        pump();
        if (condition())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TempDir::TempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        path_ = std::wstring(base) + L"pcm-win-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (CreateDirectoryW(path_.c_str(), nullptr))
            return;
    }
}

std::vector<std::wstring> TempDir::list() const
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                found.push_back(name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TempDir::~TempDir()
{
    for (const std::wstring& name : list()) {
        std::wstring path = *this / name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str()))
            RemoveDirectoryW(path.c_str());
    }
    RemoveDirectoryW(path_.c_str());
}

void writeFile(const std::wstring& path, const Bytes& bytes)
{
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

Bytes readFile(const std::wstring& path)
{
    Bytes bytes;
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        return bytes;
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    return bytes;
}

HGLOBAL makeDrop(const std::vector<std::wstring>& paths)
{
    std::size_t chars = 1;
    for (const std::wstring& path : paths)
        chars += path.size() + 1;
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    block->pt = POINT{20, 20};
    block->fNC = FALSE;
    block->fWide = TRUE;
    auto* at = reinterpret_cast<wchar_t*>(block + 1);
    for (const std::wstring& path : paths) {
        std::copy(path.begin(), path.end(), at);
        at += path.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

std::string utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring windowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

RECT childRect(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT clientRect(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    return rect;
}

RECT windowRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

HWND windowOf(TControl& control) { return control.Peer()->handle(); }

LOGFONTW fontOf(HWND control)
{
    LOGFONTW font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}
