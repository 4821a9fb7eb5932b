// The seam between the class library and a windowing system. The core keeps all state; a peer
// mirrors one control onto a native window, and the backend turns native events into intf*
// calls on the core, each through DeliverEvent.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <memory>
#include <utility>

// Thickness of a window frame around its client area.
struct TFrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // Re-reads the given aspect from the control.
    virtual void update(Aspect aspect) = 0;
    virtual HWND handle() = 0;
    // Frame of a top-level window; none for a child control.
    virtual TFrameMargins frame() { return {}; }
    // The window system's default handling of a message the core does not handle itself (the
    // default window procedure on Windows); sets its Result.
    virtual void defaultHandler(TMessage& message) { (void)message; }
};

class Backend {
public:
    virtual ~Backend() = default;
    // The peer for a control whose parent (if any) already has one; it reads the control's
    // whole state.
    virtual std::unique_ptr<ControlPeer> createPeer(TControl& control) = 0;
    virtual TSize textExtent(const TFont& font, const AnsiString& text) = 0;
    virtual TSize screenSize() = 0;
    // Dispatches what is pending. It may stop before the queue is empty, after a time that keeps
    // a stream of events from holding up the caller; what is left waits for the next call. The
    // application decides how often to call it (see PumpSchedule); a backend that has something
    // queued of its own asks for an early call with Application->intfRequestPump().
    virtual void processPending() = 0;
    // Blocks until something may be pending; it may dispatch what arrives.
    virtual void waitForMessage() = 0;
    // A modal message box with the error icon and an OK button; returns when it is dismissed.
    virtual void showError(const AnsiString& caption, const AnsiString& text) = 0;
    // Hands a document or an address to the program the desktop opens it with: a web address to
    // the browser, a mail address to the mail program. False when nothing took it; nothing is
    // shown then.
    virtual bool openDocument(const AnsiString& document) = 0;
};

// How a backend hands a native event to the core: the call runs, and what it raises goes to
// Application->HandleException(target), never back into the window system's code. Every intf*
// call a backend makes goes through it.
template <class Call> void DeliverEvent(TObject* target, Call&& call) noexcept
{
    try {
        std::forward<Call>(call)();
    } catch (...) {
        Application->HandleException(target);
    }
}

// The backend the program installed at start; the library names none of its own. Raises
// EInvalidOperation while none is installed.
Backend& CurrentBackend();
// The installed backend, or null.
Backend* InstalledBackend();
// Replaces the backend (null uninstalls it); the forms made on the one before must be gone.
void InstallBackend(std::unique_ptr<Backend> backend);
