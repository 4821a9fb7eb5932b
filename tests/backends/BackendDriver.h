// What the tests of a behaviour that every backend must show ask of the backend they run on: the
// user's acts on the real windows, and where the windows are as the window system has them.
// Each test program that runs those tests defines Driver() for its backend.
#pragma once

#include <vcl.h>

#include <functional>
#include <ostream>

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ScreenPoint& p)
    {
        return out << "(" << p.x << ", " << p.y << ")";
    }
};

class BackendDriver {
public:
    virtual ~BackendDriver() = default;

    // Before each test, with the backend installed; after it, once the forms are gone.
    virtual void setUp() {}
    virtual void tearDown() {}
    // Lets what is pending through until the condition holds or some seconds pass; whether it
    // held.
    virtual bool pumpUntil(const std::function<bool()>& condition) = 0;

    virtual TSize screenSize() = 0;
    // A window's frame on the screen, once the window system has put it there.
    virtual TRect frameOnScreen(TCustomForm& form) = 0;
    // How far a centred frame may lie from the exact centre.
    virtual int centringSlack() { return 0; }
    // The frame's corner in the screen's own pixels, which a scale factor makes finer than the
    // windows' own.
    virtual ScreenPoint screenPixelCorner(TCustomForm& form)
    {
        TRect frame = frameOnScreen(form);
        return {frame.Left, frame.Top};
    }

    // The user drags the window by its frame by about this much; where its frame's corner is
    // then.
    virtual ScreenPoint moveByUser(TCustomForm& form, int dx, int dy) = 0;
    virtual void click(TControl& control) = 0;
    // The user clicks the control, which opens the modal form; visit runs in its modal loop once
    // its window is on the screen, then the user closes it with its close box. Returns once the
    // loop has ended.
    virtual void clickIntoModal(TControl& control, TCustomForm& modal,
                                const std::function<void()>& visit) = 0;
    virtual void closeBox(TCustomForm& form) = 0;
    // A drop of one file on the form's window, as the desktop makes one.
    virtual void dropFile(TCustomForm& form) = 0;

    // Whether the window takes the user's input now.
    virtual bool takesInput(TCustomForm& form) = 0;
    // Whether the window is on the screen as the modal one, the others waiting for it.
    virtual bool shownModal(TCustomForm& form) = 0;
};

BackendDriver& Driver();
