// The two instrument lists as tavrel-cli prints them: the GUI's lines,
// split into their columns, with each entry's device index.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/InstrumentLists.h"

namespace tavrel {
class DevArray;
}

namespace tavrel::cli {

// The titles above the two lists of the main window.
inline constexpr const char* kSupportedTitle = "Modules Supported for firmware loading";
inline constexpr const char* kUnsupportedTitle = "Modules not supported for firmware loading";

// The tab-separated columns of a list line; a line that stops early (a
// module that is not message-based) has fewer.
std::vector<std::string> LineColumns(const std::string& line);

// Both lists as aligned text tables under their titles.
std::string ListsAsText(const InstrumentLines& lines);

// Both lists with every column by name (null where the window shows
// asterisks or nothing), the line itself and the device index; with the
// device array, also each module's model code, mode and VISA resource name.
nlohmann::json ListsAsJson(const InstrumentLines& lines, const DevArray* devices = nullptr);

}  // namespace tavrel::cli
