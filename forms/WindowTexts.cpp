#include "forms/WindowTexts.h"

#include <batch/OutputName.h>

namespace texts {

batch::Message RefusalMessage(const TDroppedItem& item)
{
    batch::Reason reason = batch::Reason::NotAFileAddress;
    switch (item.Refusal) {
    case TDropRefusal::NotAFileAddress:
    case TDropRefusal::None:
        break;
    case TDropRefusal::NotOnThisComputer:
        reason = batch::Reason::NotOnThisComputer;
        break;
    case TDropRefusal::NameNotInCodePage:
        reason = batch::Reason::NameNotInCodePage;
        break;
    }
    return {reason, {batch::ShownPath(item.Path), "none."}};
}

} // namespace texts
