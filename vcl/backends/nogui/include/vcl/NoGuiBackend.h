// A backend without windows, for the tests of the forms: messages go through an in-memory queue,
// a hook can act at every pump, what would be shown or opened is recorded, and text is 6 px per
// half-width character.
#pragma once

#include <vcl/Backend.h>
#include <vcl/Forms.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class NoGuiBackend : public Backend {
public:
    // The backend in use, when it is this kind; null otherwise.
    static NoGuiBackend* Current();

    // Queue events as a window system would deliver them.
    void PostMessage(TCustomForm& form, TMessage message);
    // A drop of these files, as the window system hands it to a form that takes drops.
    void PostDrop(TCustomForm& form, std::vector<std::string> paths);
    // A drop of these items, which may be refused ones, such as a web address.
    void PostDropItems(TCustomForm& form, std::vector<TDroppedItem> items);
    // The user's clicks and close requests reach only a control that is visible and enabled,
    // on a form that is too, when their turn comes.
    void PostClick(TControl& control);
    // A click at a point of the form's client area, on the control that lies there.
    void PostClickAt(TCustomForm& form, int x, int y);
    void PostClose(TCustomForm& form);
    // Runs the function when its turn comes, between the events around it, as an event for the
    // target: what it raises goes to the application (DeliverEvent).
    void PostCall(std::function<void()> call, TObject* target = nullptr);
    std::size_t Pending() const { return queue_.size(); }

    // Runs at the start of every pump, before the queue is emptied, and when a loop is about to
    // wait with nothing queued, where what it posts keeps the loop going. With a hook installed
    // every ProcessMessages call pumps.
    void SetPumpHook(std::function<void()> hook);
    // Told of every new caption of a control once its peer shows it.
    std::function<void(TControl&)> TextShown;
    // What showError was given, in order.
    struct ErrorBox {
        AnsiString caption;
        AnsiString text;
    };
    std::vector<ErrorBox> ErrorBoxes;
    // What openDocument was given, in order; nothing is opened.
    std::vector<AnsiString> OpenedDocuments;
    // The name of every form that was shown, at each showing.
    std::vector<AnsiString> Shown;
    // The numbers of the messages that reached the default handling, in order.
    std::vector<Cardinal> DefaultHandled;
    TSize Screen{1024, 768};
    // The frame around every form's client area.
    TFrameMargins Frame;
    int PumpCount = 0;

    std::unique_ptr<ControlPeer> createPeer(TControl& control) override;
    TSize textExtent(const TFont& font, const AnsiString& text) override;
    TSize screenSize() override { return Screen; }
    void processPending() override;
    // Nothing can arrive while the queue is empty (and the hook posts nothing), so waiting then
    // ends the application.
    void waitForMessage() override;
    void showError(const AnsiString& caption, const AnsiString& text) override;
    bool openDocument(const AnsiString& document) override;

private:
    std::function<void()> pumpHook_;
    std::deque<std::function<void()>> queue_;
};
