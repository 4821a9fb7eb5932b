// Documents and addresses, opened in the programs the desktop has for them.
#pragma once

#include <base/AnsiString.h>

// Through the installed backend: a web address in the browser, a mail address in the mail
// program. False when nothing took it.
bool OpenDocument(const AnsiString& document);
