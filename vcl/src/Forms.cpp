#include "vcl/Forms.h"

#include "vcl/Backend.h"
#include "vcl/FormReader.h"
#include "vcl/Resources.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

namespace {

std::vector<TCustomForm*>& liveForms()
{
    static std::vector<TCustomForm*> forms;
    return forms;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TCustomForm::TCustomForm(TComponent* owner, const char* className, MethodResolver resolver,
                         const void* methods)
    : TWinControl(owner), className_(className), resolver_(resolver), methods_(methods)
{
    Visible = false;
    std::string resource = upper(className);
    std::optional<ResourceData> description = FindResourceData(resource.c_str());
    if (!description)
        throw EResNotFound(AnsiString("Resource " + resource + " not found"));
    ReadForm(*this, resource, description->text());
    methods_ = nullptr; // the method list lives only as long as the constructor call
    liveForms().push_back(this);
}

TCustomForm::~TCustomForm()
{
    // What a derived form added is gone already: the windows go first and tell the form nothing
    // on their way.
    DestroyPeers();
    auto& forms = liveForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

TComponent* TCustomForm::findField(const char* name, bool (*fits)(TComponent*))
{
    TComponent* component = FindComponent(name);
    if (component == nullptr)
        throw EReadError(AnsiString(upper(className_.str()) + ": no control " + name));
    if (!fits(component))
        throw EReadError(
            AnsiString(upper(className_.str()) + ": " + name + " is of another class"));
    return component;
}

void TCustomForm::SetClientWidth(const int& value)
{
    clientWidth_ = value;
    Changed(Aspect::Bounds);
}

void TCustomForm::SetClientHeight(const int& value)
{
    clientHeight_ = value;
    Changed(Aspect::Bounds);
}

void TCustomForm::placeOnFirstShow()
{
    if (shownBefore_)
        return;
    shownBefore_ = true;
    if (Position == poScreenCenter)
        centre();
}

void TCustomForm::centre()
{
    TFrameMargins frame = Peer()->frame();
    int outerWidth = clientWidth_ + frame.left + frame.right;
    int outerHeight = clientHeight_ + frame.top + frame.bottom;
    TSize screen = CurrentBackend().screenSize();
    SetBounds(std::max(0, (screen.cx - outerWidth) / 2), std::max(0, (screen.cy - outerHeight) / 2),
              Width, Height);
    centred_ = true;
    centredFrame_ = BoundsRect();
    centredClient_ = TRect{Left + frame.left, Top + frame.top, 0, 0};
}

void TCustomForm::intfFrameChanged()
{
    if (!HandleAllocated())
        return;
    // A window manager that frames the window may have kept the client area in place and moved
    // the frame's corner, or the other way round: either way the user did not move it.
    TFrameMargins frame = Peer()->frame();
    bool unmoved =
        (Left == centredFrame_.Left && Top == centredFrame_.Top) ||
        (Left + frame.left == centredClient_.Left && Top + frame.top == centredClient_.Top);
    if (centred_ && unmoved)
        centre();
    else
        Changed(Aspect::Bounds);
}

void TCustomForm::Show()
{
    CreatePeer();
    placeOnFirstShow();
    Visible = true;
}

void TCustomForm::Hide() { Visible = false; }

void TCustomForm::Close()
{
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (modalLevel_ > 0)
        ModalResult = mrCancel;
    else
        Hide();
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible || Modal())
        throw EInvalidOperation("Cannot make a visible window modal");
    // Undone however the loop ends; the other forms are enabled before this one hides, so that
    // the window system hands the activation back to them.
    struct ModalState {
        TCustomForm& form;
        std::vector<TCustomForm*> disabled;
        ~ModalState()
        {
            --form.modalLevel_;
            for (TCustomForm* other : disabled)
                if (std::find(liveForms().begin(), liveForms().end(), other) != liveForms().end())
                    other->Enabled = true;
            form.Hide();
            form.Changed(Aspect::Modal);
        }
    } state{*this, {}};
    for (TCustomForm* form : liveForms()) {
        if (form != this && form->Enabled) {
            form->Enabled = false;
            state.disabled.push_back(form);
        }
    }
    ModalResult = mrNone;
    ++modalLevel_;
    Show();
    Changed(Aspect::Modal);
    for (;;) {
        Application->ProcessMessagesNow();
        if (Application->Terminated())
            ModalResult = mrCancel;
        if (ModalResult != mrNone)
            break;
        Application->WaitForMessage();
    }
    return ModalResult;
}

void TCustomForm::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_CLOSE:
        Close();
        break;
    case WM_ENDSESSION:
        // The session ends: the process may be ended as soon as the message returns.
        if (message.WParam != 0 && Application->OnEndSession)
            Application->OnEndSession();
        DefaultHandler(message);
        break;
    default:
        DefaultHandler(message);
        break;
    }
}

const TIcon& TCustomForm::WindowIcon() const { return Icon.Empty() ? Application->Icon : Icon; }

void TCustomForm::intfDispatch(TMessage& message) { Dispatch(message); }

void TCustomForm::intfMoved(int left, int top)
{
    TRect bounds = BoundsRect();
    TControl::SetBounds(left, top, bounds.Width, bounds.Height);
}

void TCustomForm::intfCloseRequest()
{
    TMessage message;
    message.Msg = WM_CLOSE;
    intfDispatch(message);
}

void TCustomForm::SetAcceptFiles(const bool& value)
{
    if (value == acceptFiles_)
        return;
    acceptFiles_ = value;
    Changed(Aspect::AcceptFiles);
}

void TCustomForm::intfDropFiles(std::vector<TDroppedItem> items)
{
    if (!acceptFiles_ || items.empty())
        return;
    FilesDropped(items);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    if (!Icon.Empty())
        return;
    if (std::optional<std::vector<std::uint8_t>> icon = LoadIconFile("MAINICON"))
        Icon.Data = std::move(*icon);
}

void TApplication::formCreating()
{
    if (mainForm_ == nullptr)
        Initialize();
}

void TApplication::formCreated(TCustomForm& form)
{
    if (mainForm_ == nullptr) {
        mainForm_ = &form;
        form.CreatePeer();
    }
}

void TApplication::Run()
{
    if (mainForm_ != nullptr)
        mainForm_->Show();
    while (!terminated_) {
        ProcessMessagesNow();
        if (terminated_)
            break;
        WaitForMessage();
    }
}

void TApplication::ProcessMessagesNow()
{
    Backend& backend = CurrentBackend();
    pump_.LookStarting();
    backend.processPending();
    pump_.LookEnded(PumpSchedule::Clock::now());
}

void TApplication::WaitForMessage()
{
    pump_.Interrupt();
    CurrentBackend().waitForMessage();
}

void TApplication::HandleException(TObject* sender)
{
    if (!std::current_exception())
        return;
    auto report = [this, sender](const Exception& exception) {
        if (OnException)
            OnException(sender, exception);
        else
            ShowException(exception);
    };
    try {
        throw;
    } catch (const Exception& exception) {
        report(exception);
    } catch (const std::exception& exception) {
        report(Exception(exception.what()));
    } catch (...) {
        report(Exception("An exception of an unknown kind was raised"));
    }
}

void TApplication::ShowException(const Exception& exception)
{
    AnsiString text = exception.Message;
    std::string_view view = text.view();
    if (!view.empty() && view.back() != '.' && view.back() != '!' && view.back() != '?')
        text += ".";
    CurrentBackend().showError(Title, text);
}

void TApplication::DestroyForms()
{
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    mainForm_ = nullptr;
    terminated_ = false;
}

TApplication* Application = new TApplication;
