// What differs between the systems the base runs on.
#pragma once

#include "base/FileNames.h"

namespace native {

unsigned defaultCodePage();
FileNameRules defaultFileNameRules();
// Lead bytes of a double-byte code page other than 932, which the base knows itself.
bool isLeadByte(unsigned codePage, unsigned char byte);

} // namespace native
