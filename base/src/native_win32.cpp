#include "native.h"

#include <windows.h>

namespace native {

unsigned defaultCodePage() { return GetACP(); }

FileNameRules defaultFileNameRules() { return FileNameRules::Windows; }

bool isLeadByte(unsigned codePage, unsigned char byte)
{
    return codePage != 65001 && IsDBCSLeadByteEx(codePage, byte) != FALSE;
}

} // namespace native
