// The windows' own texts beyond their form descriptions, in one place.
#pragma once

namespace texts {

// The caption of the list of the files that failed.
inline constexpr const char* kFailedFiles = "Files that failed";
// The second line of the status line's hint while it tells of files that failed.
inline constexpr const char* kClickForFailedFiles = "Click for the list of the files that failed.";

} // namespace texts
