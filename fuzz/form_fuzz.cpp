// The form-description reader fed any text, as the resource of a form being constructed: the
// constructor either builds the form or raises EReadError; nothing else may escape, and it
// must not crash, hang, leak or recurse without bound. A built form is also shown and hidden.
#include "FuzzCheck.h"

#include <vcl.h>
#include <vcl/FormReader.h>
#include <vcl/NoGuiBackend.h>
#include <vcl/Resources.h>

#include <cstdint>
#include <exception>
#include <string_view>

namespace {

class TFuzzForm : public TForm {
public:
    explicit TFuzzForm(TComponent* Owner)
        : TForm(Owner, TFormClass<TFuzzForm>{"TFuzzForm",
                                             {{"B_AboutClick", &TFuzzForm::Clicked},
                                              {"Label3Click", &TFuzzForm::Clicked},
                                              {"Label4Click", &TFuzzForm::Clicked}}})
    {}
    void Clicked(TObject*) { ++clicks; }
    int clicks = 0;
};

void clickEverything(TWinControl& form)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(form.Components(i)))
            control->intfClick();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (InstalledBackend() == nullptr)
        InstallBackend(std::make_unique<NoGuiBackend>());
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The parser alone: any text either parses or raises EReadError.
    try {
        ParseFormDescription("FUZZ", text);
    } catch (const EReadError& error) {
        FUZZ_CHECK(std::string_view(error.Message.c_str()).substr(0, 10) == "FUZZ line ",
                   "the error does not name the resource and the line: %s", error.Message.c_str());
    }

    // The whole construction of a form from it.
    RegisterResource("TFUZZFORM", data, size);
    TFuzzForm* form = nullptr;
    try {
        form = new TFuzzForm(nullptr);
    } catch (const EReadError&) {
        return 0;
    }
    form->Show();
    clickEverything(*form);
    form->Hide();
    delete form;
    return 0;
}
