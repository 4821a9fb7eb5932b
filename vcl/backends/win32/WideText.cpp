#include "WideText.h"

#include <base/CodePage.h>

#include <windows.h>

std::wstring WideOf(const AnsiString& text)
{
    if (text.IsEmpty())
        return {};
    UINT codePage = GetAnsiCodePage();
    int length = MultiByteToWideChar(codePage, 0, text.c_str(), text.Length(), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, text.c_str(), text.Length(), wide.data(), length);
    return wide;
}

bool AnsiNameOf(const std::wstring& name, AnsiString& into)
{
    into = AnsiString();
    if (name.empty())
        return true;
    auto size = static_cast<int>(name.size());
    // UTF-8 takes every character, and takes no flags for lost ones.
    bool utf8 = GetACP() == CP_UTF8;
    BOOL lost = FALSE;
    BOOL* lostOut = utf8 ? nullptr : &lost;
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int length =
        WideCharToMultiByte(CP_ACP, flags, name.data(), size, nullptr, 0, nullptr, lostOut);
    if (length <= 0)
        return false;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, name.data(), size, bytes.data(), length, nullptr, lostOut);
    into = AnsiString(bytes);
    return lost == FALSE;
}
