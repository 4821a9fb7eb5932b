#include "vcl/NoGuiBackend.h"

#include <vcl/Forms.h>
#include <vcl/SysUtils.h>

namespace {

class NoGuiPeer : public ControlPeer {
public:
    NoGuiPeer(NoGuiBackend& backend, TControl& control) : backend_(backend), control_(control) {}

    void update(Aspect aspect) override
    {
        if (aspect == Aspect::Text && backend_.TextShown)
            backend_.TextShown(control_);
        if (aspect == Aspect::Visible && control_.Kind() == ControlKind::Form && control_.Visible)
            backend_.Shown.push_back(control_.Name);
    }
    HWND handle() override { return reinterpret_cast<HWND>(&control_); }
    TFrameMargins frame() override
    {
        return control_.Kind() == ControlKind::Form ? backend_.Frame : TFrameMargins{};
    }
    void defaultHandler(TMessage& message) override
    {
        backend_.DefaultHandled.push_back(message.Msg);
    }

private:
    NoGuiBackend& backend_;
    TControl& control_;
};

// Whether the user could reach the control now: it and every control around it are visible and
// enabled.
bool takesInput(const TControl& control)
{
    for (const TControl* c = &control; c != nullptr; c = c->GetParent())
        if (!c->Visible || !c->Enabled)
            return false;
    return true;
}

} // namespace

NoGuiBackend* NoGuiBackend::Current() { return dynamic_cast<NoGuiBackend*>(InstalledBackend()); }

std::unique_ptr<ControlPeer> NoGuiBackend::createPeer(TControl& control)
{
    return std::make_unique<NoGuiPeer>(*this, control);
}

TSize NoGuiBackend::textExtent(const TFont& font, const AnsiString& text)
{
    int half = font.PixelHeight() / 2;
    int width = 0;
    std::string_view bytes = text.view();
    bool utf8 = GetAnsiCodePage() == 65001;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (utf8) {
            if ((byte & 0xC0) == 0x80)
                continue; // a continuation byte belongs to the character before it
            bool halfWidthKana = byte == 0xEF && i + 2 < bytes.size() &&
                                 ((static_cast<unsigned char>(bytes[i + 1]) == 0xBD &&
                                   static_cast<unsigned char>(bytes[i + 2]) >= 0xA1) ||
                                  static_cast<unsigned char>(bytes[i + 1]) == 0xBE);
            width += byte < 0x80 || halfWidthKana ? half : 2 * half;
        } else if (IsLeadByte(byte) && i + 1 < bytes.size()) {
            width += 2 * half;
            ++i;
        } else {
            width += half;
        }
    }
    return {width, font.PixelHeight()};
}

void NoGuiBackend::PostCall(std::function<void()> call, TObject* target)
{
    queue_.push_back([target, call = std::move(call)] { DeliverEvent(target, call); });
    Application->intfRequestPump();
}

void NoGuiBackend::PostMessage(TCustomForm& form, TMessage message)
{
    PostCall([&form, message]() mutable { form.intfDispatch(message); }, &form);
}

void NoGuiBackend::PostDrop(TCustomForm& form, std::vector<std::string> paths)
{
    std::vector<TDroppedItem> items;
    for (std::string& path : paths)
        items.push_back({AnsiString(std::move(path))});
    PostDropItems(form, std::move(items));
}

void NoGuiBackend::PostDropItems(TCustomForm& form, std::vector<TDroppedItem> items)
{
    PostCall([&form, items = std::move(items)]() mutable { form.intfDropFiles(std::move(items)); },
             &form);
}

void NoGuiBackend::PostClick(TControl& control)
{
    PostCall(
        [&control] {
            if (takesInput(control))
                control.intfClick();
        },
        &control);
}

void NoGuiBackend::PostClickAt(TCustomForm& form, int x, int y)
{
    PostCall(
        [&form, x, y] {
            TControl* control = form.ControlAtPos(x, y);
            if (control != nullptr && takesInput(*control))
                control->intfClick();
        },
        &form);
}

void NoGuiBackend::PostClose(TCustomForm& form)
{
    PostCall(
        [&form] {
            if (takesInput(form))
                form.intfCloseRequest();
        },
        &form);
}

void NoGuiBackend::processPending()
{
    ++PumpCount;
    if (pumpHook_) {
        pumpHook_();
        // The hook acts at every ProcessMessages call, also at those the events below make (a
        // drop converts in its event), not only once the clock says so.
        Application->intfRequestPump();
    }
    while (!queue_.empty()) {
        auto event = std::move(queue_.front());
        queue_.pop_front();
        event();
    }
    if (pumpHook_)
        Application->intfRequestPump();
}

void NoGuiBackend::SetPumpHook(std::function<void()> hook)
{
    pumpHook_ = std::move(hook);
    Application->intfRequestPump();
}

void NoGuiBackend::waitForMessage()
{
    if (queue_.empty() && pumpHook_)
        pumpHook_();
    if (queue_.empty())
        Application->Terminate();
}

void NoGuiBackend::showError(const AnsiString& caption, const AnsiString& text)
{
    ErrorBoxes.push_back({caption, text});
}

bool NoGuiBackend::openDocument(const AnsiString& document)
{
    OpenedDocuments.push_back(document);
    return false;
}
