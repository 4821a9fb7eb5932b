#include "vcl/SysUtils.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

unsigned defaultCodePage()
{
#ifdef _WIN32
    return GetACP();
#else
    return 65001;
#endif
}

unsigned& currentCodePage()
{
    static unsigned codePage = defaultCodePage();
    return codePage;
}

} // namespace

unsigned GetAnsiCodePage() { return currentCodePage(); }

void SetAnsiCodePage(unsigned codePage) { currentCodePage() = codePage; }

bool IsLeadByte(unsigned char byte)
{
    unsigned codePage = currentCodePage();
    if (codePage == 932)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
#ifdef _WIN32
    if (codePage != 65001)
        return IsDBCSLeadByteEx(codePage, byte) != FALSE;
#endif
    // UTF-8 and single-byte code pages: no byte of a multi-byte UTF-8 sequence is below 0x80,
    // so stepping bytewise never meets a separator inside a character.
    return false;
}
