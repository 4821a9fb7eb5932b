#include "base/CodePage.h"

#include "native.h"

namespace {

unsigned& currentCodePage()
{
    static unsigned codePage = native::defaultCodePage();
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
    // In UTF-8 and single-byte code pages no byte of a character is below 0x80 unless the
    // character is that byte, so stepping bytewise never meets a separator inside one.
    return native::isLeadByte(codePage, byte);
}
