// Unit Failures: the files of the last drop that failed, each with its path and why, in a list the
// user can select and copy.
#pragma once

#include <vcl.h>

#include "batch/Results.h"

#include <vector>

class TFailuresForm : public TForm {
public: // controls bound by the form description
    TMemo* M_Files = Field<TMemo>("M_Files");

public:
    explicit TFailuresForm(TComponent* Owner);
    ~TFailuresForm() override;

    // One entry per file: its path on a line, then why it failed, indented.
    static AnsiString ListOf(const std::vector<batch::FileResult>& failures);
};
