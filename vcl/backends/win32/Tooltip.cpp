#include "Tooltip.h"

#include "WideText.h"

#include <commctrl.h>

#include <string>

namespace {

// The size of the structure as every version of the common controls takes it.
TOOLINFOW toolInfo(HWND tool, wchar_t* text)
{
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = GetParent(tool);
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    return info;
}

// Lines break at "\n" only once the tooltip has a width to wrap at.
constexpr int kWidestTip = 640;

} // namespace

Tooltip::~Tooltip()
{
    if (tip_ != nullptr)
        DestroyWindow(tip_);
}

void Tooltip::set(HWND tool, const AnsiString& text)
{
    std::wstring wide = WideOf(text);
    if (tip_ == nullptr) {
        if (wide.empty())
            return;
        tip_ = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, tool, nullptr,
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(tool, GWLP_HINSTANCE)), nullptr);
        if (tip_ == nullptr)
            return;
        tool_ = tool;
        TOOLINFOW info = toolInfo(tool, wide.data());
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kWidestTip);
        return;
    }
    TOOLINFOW info = toolInfo(tool_, wide.data());
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(tip_, TTM_ACTIVATE, wide.empty() ? FALSE : TRUE, 0);
}
