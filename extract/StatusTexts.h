// The status texts of a conversion, as the window and pcm-extract show them.
#pragma once

#include <string>
#include <string_view>

namespace extract {

// While a file is read: "Extracting... 00%" up to "Extracting... 90%", by the tenths read;
// pcm-pack's word is "Packing...".
inline constexpr std::string_view kProgressWord = "Extracting...";
inline constexpr std::string_view kProgressPrefix = "Extracting... ";
inline std::string ProgressText(int tenth, std::string_view word = kProgressWord)
{
    return std::string(word) + " " + std::to_string(tenth) + "0%";
}
// Once a file's output is written.
inline constexpr const char* kDoneText = "Done.";

} // namespace extract
