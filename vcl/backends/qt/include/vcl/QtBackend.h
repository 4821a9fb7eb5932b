// The backend of the Linux desktop: Qt 6 Widgets. It owns the QApplication; install it before
// the first form is created and uninstall it after the last one is destroyed.
#pragma once

#include <vcl/Backend.h>

#include <functional>
#include <memory>

class QApplication;
class QWidget;

class QtBackend : public Backend {
public:
    // argc and argv as main got them; Qt takes its own options out of them.
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;

    // The backend in use, when it is this kind; null otherwise.
    static QtBackend* Current();
    // The widget a control is mirrored onto; null while it has no peer.
    static QWidget* WidgetOf(const TControl& control);

    // How often processPending has looked at the native queue.
    long QueueLooks = 0;
    // Told of every new caption of a control once its peer shows it.
    std::function<void(TControl&)> TextShown;

    std::unique_ptr<ControlPeer> createPeer(TControl& control) override;
    TSize textExtent(const TFont& font, const AnsiString& text) override;
    TSize screenSize() override;
    void processPending() override;
    // Dispatches whatever arrives while it waits.
    void waitForMessage() override;
    void showError(const AnsiString& caption, const AnsiString& text) override;
    // Through xdg-open, apart from this process.
    bool openDocument(const AnsiString& document) override;

private:
    static void deliverPosted();

    std::unique_ptr<QApplication> application_;
};
