// Reading and changing the JSON catalogs (.jcat) that libjcat reads and
// writes. For the catalog code of this library only: it speaks GLib. A
// change rewrites the whole catalog beside it and renames it over, under a
// lock on the folder, so two programs adding entries at once lose neither.
#pragma once

#include <gio/gio.h>
#include <glib-object.h>

// libjcat's headers do not declare C linkage themselves; GLib's do, and
// come first so that their C++ parts stay outside.
extern "C" {
#include <jcat.h>
}

#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace tavrel {

// The catalog at path, or nullptr with error saying why.
JcatFile* ReadCatalog(const std::string& path, std::string& error);

// The *.jcat files of a folder that are regular files, sorted by name.
std::vector<std::string> CatalogsIn(const std::string& folder);

// Holds an exclusive lock on a folder while it lives.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  bool Held() const { return held_; }
  const std::string& Error() const { return error_; }

 private:
  UniqueFd fd_;
  bool held_ = false;
  std::string error_;
};

// Puts item into the catalog at path in place of any entry with its ID
// (the catalog is made when missing). False with error on failure: the
// catalog is then as it was.
bool PutCatalogItem(const std::string& path, JcatItem* item, std::string& error);

// Takes the entries with this ID out of the catalog at path; a missing
// catalog or entry is no failure.
bool RemoveCatalogItem(const std::string& path, const std::string& id, std::string& error);

// The real path of a file (links followed) split into its folder and name;
// false with error when it cannot be resolved.
bool RealFolderAndName(const std::string& path, std::string& folder, std::string& name,
                       std::string& error);

}  // namespace tavrel
