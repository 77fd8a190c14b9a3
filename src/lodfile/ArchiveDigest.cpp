/*
 * Keeps SHA-256 digests of archive files in a Jcat catalog in each archive's real folder, one item
 * per file name. Recording and forgetting resolve the file's place first, falling back to the
 * parent's real path when the file is gone, then put or remove the item. Comparison needs the file
 * itself, reads the catalog and returns a state with a reason for the caller.
 */
#include "lodfile/ArchiveDigest.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "lodfile/CatalogFile.h"
#include "platform/FileDigest.h"

namespace tavrel {

namespace {

struct Place {
  std::string folder;
  std::string name;
};

// The real file's folder and name; for a file already gone, its folder's
// real path and its own name.
std::optional<Place> PlaceOf(const std::string& path, std::string& error) {
  Place place;
  if (RealFolderAndName(path, place.folder, place.name, error)) return place;
  const std::filesystem::path p(path);
  std::string parentName;
  // A bare file name has an empty parent, which is taken as the current folder. Example: for a
  // missing /data/a/x.lod, the parent /data/a resolves to folder /data and name a, which gives
  // folder /data/a and name x.lod.
  const std::string parent = p.parent_path().empty() ? "." : p.parent_path().string();
  if (!RealFolderAndName(parent, place.folder, parentName, error)) return std::nullopt;
  place.folder += "/" + parentName;
  place.name = p.filename().string();
  return place;
}

std::string CatalogIn(const Place& place) { return place.folder + "/" + kArchiveCatalogName; }

}  // namespace

std::string ArchiveCatalogOf(const std::string& path) {
  std::string error;
  const std::optional<Place> place = PlaceOf(path, error);
  if (!place) {
    // When neither the file nor its parent resolves, the catalog path is built from the path as
    // given.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return (parent.empty() ? "." : parent) + "/" + kArchiveCatalogName;
  }
  return CatalogIn(*place);
}

bool RecordArchiveDigest(const std::string& path, std::string& error) {
  const std::optional<Place> place = PlaceOf(path, error);
  if (!place) return false;
  const std::optional<FileDigest> digest = DigestFile(place->folder + "/" + place->name);
  if (!digest) {
    error = path + " cannot be read";
    return false;
  }
  g_autoptr(JcatItem) item = jcat_item_new(place->name.c_str());
  // The item is keyed by the bare file name, so the same name in another folder goes to that
  // folder's own catalog.
  g_autoptr(JcatBlob) blob = jcat_blob_new_utf8(JCAT_BLOB_KIND_SHA256, digest->sha256.c_str());
  jcat_item_add_blob(item, blob);
  if (!PutCatalogItem(CatalogIn(*place), item, error)) {
    error = CatalogIn(*place) + ": " + error;
    return false;
  }
  return true;
}

bool ForgetArchiveDigest(const std::string& path, std::string& error) {
  const std::optional<Place> place = PlaceOf(path, error);
  if (!place) return false;
  if (!RemoveCatalogItem(CatalogIn(*place), place->name, error)) {
    error = CatalogIn(*place) + ": " + error;
    return false;
  }
  return true;
}

ArchiveDigestCheck CompareArchiveDigest(const std::string& path) {
  using State = ArchiveDigestCheck::State;
  ArchiveDigestCheck check;
  std::string error;
  Place place;
  if (!RealFolderAndName(path, place.folder, place.name, error)) {
    check.state = State::Unreadable;
    check.catalog = ArchiveCatalogOf(path);
    check.reason = "the archive cannot be read: " + error;
    return check;
  }
  check.catalog = CatalogIn(place);
  struct stat st;
  // Only a catalog that does not exist leaves the state at its default with a reason; any other
  // stat failure falls through to the read below.
  if (::stat(check.catalog.c_str(), &st) != 0 && errno == ENOENT) {
    check.reason = "there is no " + check.catalog;
    return check;
  }
  g_autoptr(JcatFile) catalog = ReadCatalog(check.catalog, error);
  if (catalog == nullptr) {
    check.state = State::Unreadable;
    check.reason = check.catalog + " cannot be read: " + error;
    return check;
  }
  g_autoptr(JcatItem) item = jcat_file_get_item_by_id(catalog, place.name.c_str(), nullptr);
  g_autoptr(JcatBlob) blob =
      item == nullptr ? nullptr : jcat_item_get_blob_by_kind(item, JCAT_BLOB_KIND_SHA256, nullptr);
  if (blob == nullptr) {
    check.reason = check.catalog + " holds no SHA-256 of " + place.name;
    return check;
  }
  g_autofree gchar* recorded = jcat_blob_get_data_as_string(blob);
  check.recorded = recorded != nullptr ? recorded : "";
  // The recorded digest is lowercased so that one written in capitals still compares equal; the
  // computed digest is compared as returned.
  for (char& c : check.recorded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::optional<FileDigest> digest = DigestFile(place.folder + "/" + place.name);
  if (!digest) {
    check.state = State::Unreadable;
    check.reason = "the archive cannot be read";
    return check;
  }
  check.actual = digest->sha256;
  check.state = check.actual == check.recorded ? State::Matches : State::Differs;
  return check;
}

}  // namespace tavrel
