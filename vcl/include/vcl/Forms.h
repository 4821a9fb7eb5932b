// Forms and the application object.
#pragma once

#include "vcl/Controls.h"
#include "vcl/PumpSchedule.h"
#include "vcl/SysUtils.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poScreenCenter };
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrCancel = 2;

class TCustomForm;

// Why a backend took an item of a drop for no file of this computer.
enum class TDropRefusal {
    None,
    NotAFileAddress,   // a text that is no file URI: "/tmp/a.snd", "file:a.snd", "file:///a%2Fb"
    NotOnThisComputer, // a web address, a file URI of another host
    NameNotInCodePage, // a name with characters that the program's code page lacks
};

// One item of a drop, as the backend read it: the path of a file on this computer, or an item
// refused and why. The forms word the refusal.
struct TDroppedItem {
    // The file's path; for a refused item, the item as it was dropped (not escaped).
    AnsiString Path;
    TDropRefusal Refusal = TDropRefusal::None;

    bool Refused() const { return Refusal != TDropRefusal::None; }
    friend bool operator==(const TDroppedItem&, const TDroppedItem&) = default;
};

using TFormMethod = void (*)(TCustomForm& form, TObject* sender);

// What a form class tells its base constructor: its name (the form description is the name in
// capitals) and the methods its description may bind to events.
template <class Form> struct TFormClass {
    const char* name;
    std::initializer_list<std::pair<const char*, void (Form::*)(TObject*)>> methods;
};

class TCustomForm : public TWinControl {
    int GetClientWidth() const { return clientWidth_; }
    int GetClientHeight() const { return clientHeight_; }
    void SetClientWidth(const int& value);
    void SetClientHeight(const int& value);
    bool GetAcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(const bool& value);

public:
    ~TCustomForm() override;
    ControlKind Kind() const override { return ControlKind::Form; }

    Property<int, TCustomForm, &TCustomForm::GetClientWidth, &TCustomForm::SetClientWidth>
        ClientWidth{this};
    Property<int, TCustomForm, &TCustomForm::GetClientHeight, &TCustomForm::SetClientHeight>
        ClientHeight{this};
    // Files dropped on the window reach FilesDropped; a window without it takes no drops.
    Property<bool, TCustomForm, &TCustomForm::GetAcceptFiles, &TCustomForm::SetAcceptFiles>
        AcceptFiles{this};

    TBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition Position = poDesigned;
    TColor Color = clBtnFace;
    TIcon Icon;
    int PixelsPerInch = 96;
    int TextHeight = 12;
    TModalResult ModalResult = mrNone;

    // The window message dispatch: WM_CLOSE closes the form, WM_ENDSESSION tells the
    // application, every message but WM_CLOSE goes to the window system's default handling.
    virtual void Dispatch(TMessage& message);
    void Show();
    void Hide();
    // The main form's close ends the application; a modal form ends its modal loop; any other
    // form is hidden.
    void Close();
    // Shows the form with the other forms disabled and runs a message loop until it closes;
    // then enables them again and hides the form. Raises EInvalidOperation for a form that is
    // visible already.
    TModalResult ShowModal();
    bool Modal() const { return modalLevel_ > 0; }
    // What the window shows as its icon: Icon, or the application's when it has none.
    const TIcon& WindowIcon() const;

    // From the backend: a message for this window.
    void intfDispatch(TMessage& message);
    // From the backend: the user moved the window's frame to this screen position.
    void intfMoved(int left, int top);
    // From the backend: the window's frame is known now, or changed, as a window manager tells
    // only once the window is on the screen. A centred form that was not moved since is centred
    // again, frame and all; any other keeps its corner where it is.
    void intfFrameChanged();
    // From the backend: the user asked to close the window.
    void intfCloseRequest();
    // From the backend: the items dropped on the window, in the drop's order. Reaches
    // FilesDropped when the form takes drops and the drop has items.
    void intfDropFiles(std::vector<TDroppedItem> items);

protected:
    template <class Form> TCustomForm(TComponent* owner, const TFormClass<Form>& formClass);

    // What the form does with a drop of one or more items; nothing unless a form says.
    virtual void FilesDropped(const std::vector<TDroppedItem>& items) { (void)items; }

    // The control of that name that the form description made; raises when it is missing or of
    // another class.
    template <class Control> Control* Field(const char* name)
    {
        return dynamic_cast<Control*>(
            findField(name, [](TComponent* c) { return dynamic_cast<Control*>(c) != nullptr; }));
    }

private:
    using MethodResolver = TNotifyEvent (*)(TCustomForm& form, const void* methods,
                                            std::string_view name);
    TCustomForm(TComponent* owner, const char* className, MethodResolver resolver,
                const void* methods);
    TComponent* findField(const char* name, bool (*fits)(TComponent*));
    void placeOnFirstShow();
    void centre();

    friend class FormBuilder;
    AnsiString className_;
    MethodResolver resolver_;
    const void* methods_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int modalLevel_ = 0;
    bool shownBefore_ = false;
    // Where the form was centred, its frame's corner and its client area's.
    bool centred_ = false;
    TRect centredFrame_;
    TRect centredClient_;
    bool acceptFiles_ = false;
};

template <class Form>
TCustomForm::TCustomForm(TComponent* owner, const TFormClass<Form>& formClass)
    : TCustomForm(
          owner, formClass.name,
          [](TCustomForm& form, const void* methods, std::string_view name) -> TNotifyEvent {
              auto* list = static_cast<const TFormClass<Form>*>(methods);
              // A named pair, not a structured binding: clang 14 cannot capture one.
              for (const auto& entry : list->methods)
                  if (name == entry.first)
                      return [&form, method = entry.second](TObject* sender) {
                          (static_cast<Form&>(form).*method)(sender);
                      };
              return nullptr;
          },
          &formClass)
{}

class TForm : public TCustomForm {
protected:
    using TCustomForm::TCustomForm;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Loads the application's icon from the resource MAINICON (CreateForm does so too when it
    // has not been done).
    void Initialize();
    AnsiString Title;
    TIcon Icon;
    // Called instead of ShowException for an exception that escapes a handler.
    std::function<void(TObject* Sender, const Exception& E)> OnException;
    // Called when the user's session ends (WM_ENDSESSION), after which the process may be
    // ended at any moment.
    std::function<void()> OnEndSession;

    // Allocates the form, stores it in reference before its constructor runs, and constructs
    // it owned by the application; the first form becomes the main form. On an exception the
    // reference is null again and the exception goes on.
    template <class Form> void CreateForm(Form*& reference);
    // Shows the main form and dispatches messages until Terminate.
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    TCustomForm* MainForm() const { return mainForm_; }

    // Lets pending messages through. Cheap when nothing is pending: the backend's queue is only
    // looked at every few milliseconds (see PumpSchedule), or at the next call when asked for.
    void ProcessMessages()
    {
        if (pump_.Due() && pump_.LookNow(PumpSchedule::Clock::now()))
            ProcessMessagesNow();
    }
    // Lets pending messages through now.
    void ProcessMessagesNow();
    // Blocks until a message may be pending; the message loops call it between two looks.
    void WaitForMessage();
    // From the backend: look at the queue at the next ProcessMessages.
    void intfRequestPump() { pump_.Request(); }

    // Reports the exception being handled (call inside a catch block): to OnException when set,
    // else through ShowException. Exceptions of other kinds are reported as Exceptions.
    void HandleException(TObject* sender);
    // A modal error box: the title as caption, the message as text, ending in a full stop.
    void ShowException(const Exception& exception);
    // Destroys the forms and returns to the state before start-up; the exit path calls this
    // while the backend still runs.
    void DestroyForms();

private:
    void formCreating();
    void formCreated(TCustomForm& form);

    TCustomForm* mainForm_ = nullptr;
    PumpSchedule pump_;
    bool terminated_ = false;
};

extern TApplication* Application;

template <class Form> void TApplication::CreateForm(Form*& reference)
{
    formCreating();
    void* memory = ::operator new(sizeof(Form));
    reference = static_cast<Form*>(memory);
    try {
        new (memory) Form(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    formCreated(*reference);
}
