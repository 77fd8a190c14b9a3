// Archives kept whole: every archive and kept image Tavrel writes has its
// SHA-256 in the catalog of its folder (archive.jcat, readable with
// jcat-tool info), so that one changed afterwards (a bad disk, an edit) is
// found before it is written back into a module.
#pragma once

#include <string>

namespace tavrel {

inline constexpr char kArchiveCatalogName[] = "archive.jcat";

// The catalog that holds (or would hold) the entry of the file at path:
// archive.jcat in the folder of its real file.
std::string ArchiveCatalogOf(const std::string& path);

// Puts the file's SHA-256 into its folder's catalog in place of any entry
// of that name. False with error when it could not be recorded.
bool RecordArchiveDigest(const std::string& path, std::string& error);

// Takes the file's entry out of its folder's catalog (the file is about to
// go). False with error when the catalog could not be changed.
bool ForgetArchiveDigest(const std::string& path, std::string& error);

struct ArchiveDigestCheck {
  enum class State {
    Matches,     // the file is as it was written
    Differs,     // it was changed since: recorded and actual say how
    NoEntry,     // the catalog holds nothing for it (reason says why)
    Unreadable,  // the file or the catalog cannot be read (reason says why)
  } state = State::NoEntry;
  std::string catalog;
  std::string recorded;  // SHA-256 as the catalog holds it
  std::string actual;    // SHA-256 of the file now
  std::string reason;
};

ArchiveDigestCheck CompareArchiveDigest(const std::string& path);

}  // namespace tavrel
