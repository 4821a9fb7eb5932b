#include "native.h"

namespace native {

unsigned defaultCodePage() { return 65001; }

FileNameRules defaultFileNameRules() { return FileNameRules::Posix; }

bool isLeadByte(unsigned, unsigned char) { return false; }

} // namespace native
