#include "forms/WindowTexts.h"

#include <base/Printable.h>

namespace texts {

namespace {

const char* reasonOf(TDropRefusal refusal)
{
    switch (refusal) {
    case TDropRefusal::NotAFileAddress:
        return "not the address of a file";
    case TDropRefusal::NotOnThisComputer:
        return "not a file on this computer";
    case TDropRefusal::NameNotInCodePage:
        return "its name has characters that this system's code page lacks";
    case TDropRefusal::None:
        break;
    }
    return "not a file";
}

} // namespace

AnsiString RefusalMessage(const TDroppedItem& item)
{
    return "Cannot open " + Printable(item.Path.view()) + ": " + reasonOf(item.Refusal);
}

} // namespace texts
