// What a file dialog offers to show: each filter a description and its
// name patterns ("*.LOD"). The string table writes them in one line,
// "Archive File (*.LOD)|*.LOD||" (pairs of description and patterns, the
// patterns separated by ';', an empty pair ending the list); the core reads
// that line once, and a front end gets the list.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;

  bool operator==(const FileFilter&) const = default;
};

// The filters of a string-table line; a pair without a description or
// patterns ends the list.
std::vector<FileFilter> FileFiltersFromTable(const std::string& line);

}  // namespace tavrel
