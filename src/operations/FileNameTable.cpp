/*
 * Keeps paths in fixed slots 0 to 63. Set ignores positions outside that range, and Has tells an
 * unset slot from one set to an empty path.
 */
#include "operations/FileNameTable.h"

namespace tavrel {

namespace {
bool InRange(int position) { return position >= 0 && position < FileNameTable::kSize; }
}  // namespace

void FileNameTable::Set(int position, const std::string& path) {
  if (InRange(position)) paths_[position] = path;
}

bool FileNameTable::Has(int position) const {
  return InRange(position) && paths_[position].has_value();
}

const std::string& FileNameTable::Get(int position) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  return Has(position) ? *paths_[position] : kNone;
}

}  // namespace tavrel
