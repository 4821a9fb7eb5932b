// The code page AnsiString texts are in: UTF-8 (65001) on Linux, the active code page on
// Windows. A setting, so that tests can run the double-byte cases of code page 932 anywhere.
#pragma once

unsigned GetAnsiCodePage();
void SetAnsiCodePage(unsigned codePage);
// Whether the byte opens a two-byte character in the current code page.
bool IsLeadByte(unsigned char byte);
