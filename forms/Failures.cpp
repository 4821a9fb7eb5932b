#include "forms/Failures.h"

#include "forms/WindowTexts.h"

#include "batch/OutputName.h"

TFailuresForm::TFailuresForm(TComponent* Owner)
    : TForm(Owner, TFormClass<TFailuresForm>{"TFailuresForm", {}})
{
    Caption = texts::kFailedFiles;
}

TFailuresForm::~TFailuresForm() = default;

AnsiString TFailuresForm::ListOf(const std::vector<batch::FileResult>& failures)
{
    std::string list;
    for (const batch::FileResult& failure : failures) {
        if (!list.empty())
            list += '\n';
        list += batch::ShownPath(failure.path).view();
        list += "\n    ";
        list += failure.message.view();
    }
    return AnsiString(list);
}
