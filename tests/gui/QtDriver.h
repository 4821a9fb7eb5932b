// The tests of every backend on the Qt backend: the user's acts as Qt's test functions make
// them, the windows' places as Qt has them.
#pragma once

#include "backends/BackendDriver.h"

class QWidget;

class QtDriver : public BackendDriver {
public:
    bool pumpUntil(const std::function<bool()>& condition) override;

    TSize screenSize() override;
    TRect frameOnScreen(TCustomForm& form) override;

    ScreenPoint moveByUser(TCustomForm& form, int dx, int dy) override;
    void click(TControl& control) override;
    void clickIntoModal(TControl& control, TCustomForm& modal,
                        const std::function<void()>& visit) override;
    void closeBox(TCustomForm& form) override;
    void dropFile(TCustomForm& form) override;

    bool takesInput(TCustomForm& form) override;
    bool shownModal(TCustomForm& form) override;

protected:
    // Once the window is where the window system puts it.
    virtual void waitUntilPlaced(QWidget* window);
};
