// The program's string table: every message, title and prompt by its
// identifier. Error codes are identifiers into this table.
#pragma once

#include <string>

namespace tavrel {

// String-table identifiers with names of their own.
enum StringId : unsigned {
  IDS_TITLE_WARNING = 32785,
  IDS_TITLE_ERROR = 32787,
  IDS_FILTER_LOD = 32789,
  IDS_FILTER_HEX = 32790,
  IDS_CONFIRM_LOAD = 32791,
  IDS_DIFFERENT_KESTREL = 32793,
  IDS_BAD_HEADER_RANGE = 32794,
  IDS_IDLE_MESSAGE = 57345,  // the status bar's text when no prompt shows
};

// The text of an identifier; nullptr when the table has none.
const char* LoadStringText(unsigned id);
// The same as a string, empty when missing.
std::string LoadString(unsigned id);

}  // namespace tavrel
