// The windows' own texts beyond their form descriptions, in one place.
#pragma once

#include <batch/Messages.h>

#include <vcl/Forms.h>

namespace texts {

// The caption of the list of the files that failed.
inline constexpr const char* kFailedFiles = "Files that failed";
// The second line of the status line's hint while it tells of files that failed.
inline constexpr const char* kClickForFailedFiles = "Click for the list of the files that failed.";

// What the window says of an item of a drop that the backend refused, naming the item as it was
// dropped: "Cannot open http://x/y.snd: not a file on this computer".
batch::Message RefusalMessage(const TDroppedItem& item);

} // namespace texts
