// The application object on Windows: the error box, the end by the main window's close box, the
// forms' end.
#include "WindowsApp.h"
#include "batch/Messages.h"

#include <atomic>
#include <thread>

namespace {

using ApplicationTest = WindowsApp;

// Waits on another thread (up to a minute) for the modal error box with the title as caption,
// reads it and presses OK.
class ErrorBoxReader {
public:
    ErrorBoxReader()
        : thread_([this] {
              for (int i = 0; i < 3000 && !found; ++i) {
                  if (HWND box = FindWindowA("#32770", kTitle)) {
                      wchar_t buffer[256] = {};
                      GetDlgItemTextW(box, 0xFFFF, buffer, 256);
                      text = buffer;
                      HWND child = nullptr;
                      while ((child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr)
                          hasIcon = hasIcon || (GetWindowLongPtrW(child, GWL_STYLE) & SS_ICON);
                      found = true;
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                  }
                  Sleep(20);
              }
          })
    {}
    ~ErrorBoxReader() { join(); }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }

    std::atomic<bool> found{false};
    std::wstring text;
    bool hasIcon = false;

private:
    std::thread thread_;
};

// Counts the access faults of the process while it lives, before any handler sees them: the
// system's code that called a window procedure swallows one raised there.
class FaultCounter {
public:
    FaultCounter() : handler_(AddVectoredExceptionHandler(1, &count)) { faults_ = 0; }
    ~FaultCounter() { RemoveVectoredExceptionHandler(handler_); }
    int faults() const { return faults_; }

private:
    static LONG CALLBACK count(EXCEPTION_POINTERS* exception)
    {
        if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
            ++faults_;
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static inline std::atomic<int> faults_{0};
    void* handler_;
};

TEST_F(ApplicationTest, ShowExceptionIsAnErrorBoxWithTheTitleAsCaption)
{
    ErrorBoxReader box;
    Application->ShowException(Exception("The drop could not be read"));
    box.join();
    ASSERT_TRUE(box.found) << "no error box with the title as caption";
    EXPECT_EQ(box.text, L"The drop could not be read.");
    EXPECT_TRUE(box.hasIcon) << "the box shows an icon";
}

TEST_F(ApplicationTest, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn)
{
    Form1->B_About->OnClick = [](TObject*) { throw Exception("Nothing to show"); };
    ErrorBoxReader box;
    HWND button = windowOf(*Form1->B_About);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
    pumpUntil([&] { return box.found.load(); });
    box.join();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, L"Nothing to show.");

    // The window still takes drops.
    TempDir folder;
    writeFile(folder / L"after.snd", literalStream({1, 2, 3}));
    HGLOBAL drop = makeDrop({folder / L"after.snd"});
    PostMessageW(mainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(pumpUntil([] { return Form1->L_Status->Caption.get() == batch::kDoneText; }));
    EXPECT_EQ(readFile(folder / L"after.WAV"), waveFile(unsignedSamples({1, 2, 3})));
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

// The children's windows tell their form as they go; a form being destroyed must hear none of it.
TEST_F(ApplicationTest, TheFormsGoWithTheirWindowsAndNoFault)
{
    Form2->Show();
    pump();
    const HWND windows[] = {mainWindow(), windowOf(*Form1->L_Status), Form2->Handle,
                            windowOf(*Form2->Label1)};
    FaultCounter counter;
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    EXPECT_EQ(counter.faults(), 0);
    for (HWND window : windows)
        EXPECT_FALSE(IsWindow(window));
}

} // namespace
