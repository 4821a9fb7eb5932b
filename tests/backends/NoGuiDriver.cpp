// The tests of every backend on the nogui backend: a fresh one for each test, whose windows are
// the core's state and whose user posts to its queue.
#include "backends/BackendDriver.h"

#include <vcl/NoGuiBackend.h>

namespace {

class NoGuiDriver : public BackendDriver {
public:
    void setUp() override
    {
        InstallBackend(std::make_unique<NoGuiBackend>());
        backend_ = NoGuiBackend::Current();
    }

    bool pumpUntil(const std::function<bool()>& condition) override
    {
        Application->ProcessMessagesNow();
        return condition();
    }

    TSize screenSize() override { return backend_->Screen; }
    TRect frameOnScreen(TCustomForm& form) override
    {
        TFrameMargins frame = backend_->Frame;
        return {form.Left, form.Top, form.ClientWidth + frame.left + frame.right,
                form.ClientHeight + frame.top + frame.bottom};
    }

    ScreenPoint moveByUser(TCustomForm& form, int dx, int dy) override
    {
        int left = form.Left + dx;
        int top = form.Top + dy;
        backend_->PostCall([&form, left, top] { form.intfMoved(left, top); }, &form);
        Application->ProcessMessagesNow();
        return {left, top};
    }

    void click(TControl& control) override { backend_->PostClick(control); }

    void clickIntoModal(TControl& control, TCustomForm& modal,
                        const std::function<void()>& visit) override
    {
        bool visited = false;
        backend_->SetPumpHook([&] {
            if (visited || !modal.Modal())
                return;
            visited = true;
            visit();
            backend_->PostClose(modal);
        });
        backend_->PostClick(control);
        Application->ProcessMessagesNow();
        backend_->SetPumpHook(nullptr);
    }

    void closeBox(TCustomForm& form) override { backend_->PostClose(form); }
    void dropFile(TCustomForm& form) override { backend_->PostDrop(form, {"/tmp/probe.snd"}); }

    bool takesInput(TCustomForm& form) override { return form.Visible && form.Enabled; }
    bool shownModal(TCustomForm& form) override { return form.Visible && form.Modal(); }

private:
    NoGuiBackend* backend_ = nullptr;
};

} // namespace

BackendDriver& Driver()
{
    static NoGuiDriver driver;
    return driver;
}
