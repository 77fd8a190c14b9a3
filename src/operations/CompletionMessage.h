// The message that ends a firmware command: the result of the last module it
// worked on.
#pragma once

#include <string>

namespace tavrel {

// Titles of the commands as the message names them.
inline constexpr char kLoadTitle[] = "Load of firmware";
inline constexpr char kArchiveTitle[] = "Archive of firmware";
inline constexpr char kRestoreTitle[] = "Restore of firmware";
inline constexpr char kArchiveAndLoadTitle[] = "Archive and load of firmware";
inline constexpr char kEditSerialTitle[] = "Edit of serial numbers and options";

// "<title> complete." / "<title> did not complete."; on the Vilk controller
// the request to power down and restart instead.
std::string CompletionText(const std::string& title, bool succeeded, bool onVilk);

// The information beep, then the text in a box owned by the main window,
// caption "Tavrel", OK only.
void ReportCompletion(const std::string& title, bool succeeded);

}  // namespace tavrel
