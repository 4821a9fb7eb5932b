// The application object on Windows: the error box and the end by the main window's close box.
#include "WindowsApp.h"

#include <atomic>
#include <thread>

namespace {

using ApplicationTest = WindowsApp;

TEST_F(ApplicationTest, ShowExceptionIsAnErrorBoxWithTheTitleAsCaption)
{
    std::atomic<bool> found{false};
    std::wstring text;
    bool hasIcon = false;
    // The box is modal: another thread reads it and presses OK.
    std::thread reader([&] {
        for (int i = 0; i < 500 && !found; ++i) {
            HWND box = FindWindowA("#32770", kTitle);
            if (box != nullptr) {
                wchar_t buffer[256] = {};
                GetDlgItemTextW(box, 0xFFFF, buffer, 256);
                text = buffer;
                HWND child = nullptr;
                while ((child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr)
                    hasIcon = hasIcon || (GetWindowLongPtrW(child, GWL_STYLE) & SS_ICON) != 0;
                found = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(20);
        }
    });
    Application->ShowException(Exception("The drop could not be read"));
    reader.join();
    ASSERT_TRUE(found) << "no error box with the title as caption";
    EXPECT_EQ(text, L"The drop could not be read.");
    EXPECT_TRUE(hasIcon) << "the box shows an icon";
}

TEST_F(ApplicationTest, TheMainWindowsCloseBoxEndsTheApplicationAboutsOnlyHidesIt)
{
    Form2->Show();
    PostMessageW(Form2->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    pumpUntil([] { return !IsWindowVisible(Form2->Handle); });
    EXPECT_FALSE(IsWindowVisible(Form2->Handle));
    EXPECT_FALSE(Application->Terminated());

    PostMessageW(mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(pumpUntil([] { return Application->Terminated(); }));
    EXPECT_TRUE(IsWindow(mainWindow())) << "the window stays until the application ends";
}

} // namespace
