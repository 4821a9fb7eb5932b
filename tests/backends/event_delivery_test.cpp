// What a handler raises, on every backend: the native event that ran it is delivered through the
// backend's one guard, the exception reaches Application->HandleException with the control the
// event was for, and the message loop goes on.
#include "backends/BackendTest.h"

#include <vcl/Resources.h>

#include <string>
#include <vector>

namespace {

constexpr std::string_view kProbeForm = "object ProbeForm: TProbeForm\n"
                                        "  Left = 60\n"
                                        "  Top = 40\n"
                                        "  BorderStyle = bsSingle\n"
                                        "  ClientHeight = 40\n"
                                        "  ClientWidth = 160\n"
                                        "  object B_Probe: TSpeedButton\n"
                                        "    Left = 10\n"
                                        "    Top = 10\n"
                                        "    Width = 60\n"
                                        "    Height = 20\n"
                                        "    Caption = 'Probe'\n"
                                        "    OnClick = B_ProbeClick\n"
                                        "  end\n"
                                        "end\n";

// A window whose click, drop and close each raise.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* Owner)
        : TForm(Owner,
                TFormClass<TProbeForm>{"TProbeForm", {{"B_ProbeClick", &TProbeForm::B_ProbeClick}}})
    {
        AcceptFiles = true;
    }
    TSpeedButton* B_Probe = Field<TSpeedButton>("B_Probe");
    void B_ProbeClick(TObject*) { throw Exception("The click failed"); }

protected:
    void FilesDropped(const std::vector<TDroppedItem>&) override
    {
        throw Exception("The drop failed");
    }
    void Dispatch(TMessage& message) override
    {
        if (message.Msg == WM_CLOSE)
            throw std::runtime_error("The close failed");
        TForm::Dispatch(message);
    }
};

struct Report {
    TObject* sender;
    std::string message;
    friend bool operator==(const Report&, const Report&) = default;
};

void PrintTo(const Report& report, std::ostream* out)
{
    *out << report.message << " from " << report.sender;
}

using EventDelivery = BackendTest;

TEST_F(EventDelivery, WhatAHandlerRaisesReachesTheApplicationAndTheLoopGoesOn)
{
    RegisterResource("TPROBEFORM", reinterpret_cast<const std::uint8_t*>(kProbeForm.data()),
                     kProbeForm.size());
    TProbeForm* probe = new TProbeForm(Application);
    probe->Show();
    ASSERT_TRUE(driver.pumpUntil([&] { return driver.takesInput(*probe); }));
    std::vector<Report> reports;
    Application->OnException = [&](TObject* sender, const Exception& e) {
        reports.push_back({sender, e.Message.str()});
    };
    struct Case {
        const char* event;
        std::function<void()> act;
        Report report;
    };
    const Case cases[] = {
        {"a click", [&] { driver.click(*probe->B_Probe); }, {probe->B_Probe, "The click failed"}},
        {"a drop", [&] { driver.dropFile(*probe); }, {probe, "The drop failed"}},
        {"the close box", [&] { driver.closeBox(*probe); }, {probe, "The close failed"}},
        {"a click again",
         [&] { driver.click(*probe->B_Probe); },
         {probe->B_Probe, "The click failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        reports.clear();
        c.act();
        driver.pumpUntil([&] { return !reports.empty(); });
        EXPECT_EQ(reports, std::vector<Report>{c.report});
    }
    Application->OnException = nullptr;
    EXPECT_TRUE(probe->Visible);
    EXPECT_FALSE(Application->Terminated());
}

} // namespace
