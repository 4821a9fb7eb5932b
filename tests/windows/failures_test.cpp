// The files of a drop that failed, on the real Windows controls: the status line's tooltip, and
// the list a click on it opens, in an edit control whose text the keys select and copy.
#include "WindowsApp.h"

#include "forms/Failures.h"
#include "forms/WindowTexts.h"

#include <commctrl.h>

namespace {

// What a timer saw of the list while it was up; the timer then closes it with its close box.
struct ListVisit {
    bool seen = false;
    bool mainEnabled = true;
    std::wstring title;
    std::wstring text;
    bool readOnly = false;
    bool focused = false;
    std::wstring copied;
    int ticks = 0;
};
ListVisit* visit = nullptr;

TFailuresForm* failuresForm()
{
    return dynamic_cast<TFailuresForm*>(Form1->FindComponent("FailuresForm"));
}

std::wstring clipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The keys as the user presses them, to the window that has the focus.
void pressWithControl(WORD key)
{
    INPUT inputs[4] = {};
    WORD keys[4] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

void CALLBACK watchList(HWND, UINT, UINT_PTR timer, DWORD)
{
    ++visit->ticks;
    TFailuresForm* form = failuresForm();
    HWND window = form != nullptr && form->HandleAllocated() ? form->Handle.get() : nullptr;
    if (window != nullptr && IsWindowVisible(window) && !visit->seen) {
        HWND edit = windowOf(*form->M_Files);
        visit->seen = true;
        visit->mainEnabled = IsWindowEnabled(Form1->Handle) != FALSE;
        visit->title = windowText(window);
        int length = GetWindowTextLengthW(edit);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        GetWindowTextW(edit, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        visit->text = text;
        visit->readOnly = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0;
        visit->focused = GetFocus() == edit;
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        pressWithControl('A');
        pressWithControl('C');
        return; // the keys arrive before the next tick
    }
    if (visit->seen && visit->copied.empty())
        visit->copied = clipboardText();
    if ((visit->seen && visit->ticks > 1) || visit->ticks > 200) {
        KillTimer(nullptr, timer);
        if (window != nullptr)
            PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

struct TooltipSearch {
    HWND control;
    std::wstring text;
    bool found = false;
};

BOOL CALLBACK noteTooltip(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TooltipSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != TOOLTIPS_CLASSW)
        return TRUE;
    wchar_t text[1024] = {};
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = GetParent(search->control);
    info.uId = reinterpret_cast<UINT_PTR>(search->control);
    info.lpszText = text;
    if (SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) == 0)
        return TRUE;
    SendMessageW(window, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
    search->text = text;
    search->found = true;
    return FALSE;
}

// The text of the tooltip that the control's window is a tool of.
std::wstring tooltipOf(HWND control)
{
    TooltipSearch search{control, {}};
    EnumThreadWindows(GetCurrentThreadId(), noteTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found ? search.text : L"(no tooltip)";
}

std::wstring wide(const std::string& utf8Text)
{
    std::wstring out(utf8Text.size(), L'\0');
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), static_cast<int>(utf8Text.size()),
                                     out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

using FailuresTest = WindowsApp;

TEST_F(FailuresTest, AClickOnTheStatusLineListsTheFailedFilesToSelectAndCopy)
{
    TempDir folder;
    writeFile(folder / L"fine.snd", literalStream({0x00, 0x7F}));
    writeFile(folder / L"\x7A7A.snd", {}); // 空.snd, empty
    HGLOBAL drop = makeDrop({folder / L"gone.snd", folder / L"fine.snd", folder / L"\x7A7A.snd"});
    ASSERT_TRUE(PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    const std::string summary = "Done. 2 of 3 files failed.";
    ASSERT_TRUE(pumpUntil([&] { return Form1->L_Status->Caption.get() == summary.c_str(); }));
    HWND status = windowOf(*Form1->L_Status);
    EXPECT_EQ(tooltipOf(status), wide(summary + "\n" + texts::kClickForFailedFiles));

    ListVisit seen;
    visit = &seen;
    SetTimer(nullptr, 0, 50, watchList);
    PostMessageW(status, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(status, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    pumpUntil([&] { return seen.seen && !IsWindowVisible(failuresForm()->Handle); });
    visit = nullptr;

    std::wstring list =
        folder / L"gone.snd" + L"\r\n    Cannot open gone.snd: No such file or directory\r\n" +
        folder / L"\x7A7A.snd" + L"\r\n    Cannot convert \x7A7A.snd: the file is empty";
    ASSERT_TRUE(seen.seen) << "the click opened no list";
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_EQ(seen.title, wide(texts::kFailedFiles));
    EXPECT_EQ(seen.text, list);
    EXPECT_TRUE(seen.readOnly);
    EXPECT_TRUE(seen.focused) << "the keys work the list";
    EXPECT_EQ(seen.copied, list);
    EXPECT_TRUE(IsWindowEnabled(mainWindow()));
}

} // namespace
