/*
 * Parses a string-table filter line into FileFilter entries by splitting it on '|' into
 * description/pattern pairs, splitting each pattern field on ';', and trimming spaces and tabs.
 */
#include "port/FileFilter.h"

#include <cstddef>

namespace tavrel {

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Empty fields are kept: "a||" gives "a", "" and "".
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

std::vector<FileFilter> FileFiltersFromTable(const std::string& line) {
  const std::vector<std::string> parts = Split(line, '|');
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter filter{Trimmed(parts[i]), {}};
    for (const std::string& pattern : Split(parts[i + 1], ';'))
      if (std::string p = Trimmed(pattern); !p.empty()) filter.patterns.push_back(std::move(p));
    // For "Archive File (*.LOD)|*.LOD||", the parts are the description, "*.LOD", "" and ""; the
    // first pair becomes a filter, and the empty second pair stops the loop.
    if (filter.description.empty() || filter.patterns.empty()) break;
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace tavrel
