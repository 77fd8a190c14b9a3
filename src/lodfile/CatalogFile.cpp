/*
 * A catalog is changed by reading it whole, building a new one without the entry's ID, and writing
 * that over the old catalog, all while FolderLock holds an exclusive flock on the catalog's
 * folder. PutCatalogItem and RemoveCatalogItem follow that path. ReadCatalog and CatalogsIn only
 * read, and RealFolderAndName resolves a file's real folder and name.
 */
#include "lodfile/CatalogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/ReplacingFile.h"

namespace tavrel {

namespace {

std::string Message(const GError* error) {
  // A failure may come without a GError or without a message, so a fixed text is given then.
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

// A new catalog holding every entry of old (when there is one) but those
// with this ID.
JcatFile* WithoutId(JcatFile* old, const std::string& id) {
  // The returned catalog belongs to the caller, who must unref it; with no old catalog it starts
  // empty.
  JcatFile* fresh = jcat_file_new();
  if (old == nullptr) return fresh;
  g_autoptr(GPtrArray) items = jcat_file_get_items(old);
  for (guint i = 0; i < items->len; ++i) {
    auto* item = static_cast<JcatItem*>(g_ptr_array_index(items, i));
    if (id != jcat_item_get_id(item)) jcat_file_add_item(fresh, item);
  }
  return fresh;
}

bool WriteCatalog(JcatFile* catalog, const std::string& path, std::string& error) {
  g_autoptr(GError) gerror = nullptr;
  // The catalog is exported into memory first, so nothing is written beside the file unless the
  // export succeeds.
  g_autoptr(GOutputStream) memory = g_memory_output_stream_new_resizable();
  if (!jcat_file_export_stream(catalog, memory, JCAT_EXPORT_FLAG_NONE, nullptr, &gerror) ||
      !g_output_stream_close(memory, nullptr, &gerror)) {
    error = Message(gerror);
    return false;
  }
  g_autoptr(GBytes) bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(memory));
  gsize size = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  ReplacingFile file;
  // Any failing step leaves the message to errno as it stands after that step.
  if (!file.Begin(path)) {
    error = std::string("cannot write beside it: ") + std::strerror(errno);
    return false;
  }
  std::FILE* out = file.Stream();
  if (out == nullptr || std::fwrite(data, 1, size, out) != size || !file.Finish() ||
      !file.Commit()) {
    error = std::string("cannot write it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// The catalog at path as it is now: nullptr when it does not exist yet.
bool CurrentCatalog(const std::string& path, JcatFile*& catalog, std::string& error) {
  catalog = nullptr;
  struct stat st;
  // Only a stat that fails with ENOENT means there is no catalog; any other stat failure falls
  // through to ReadCatalog, which reports the error.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  catalog = ReadCatalog(path, error);
  return catalog != nullptr;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare name such as "x.LOD" has no parent, so "." stands for the current folder.
  return folder.empty() ? "." : folder;
}

}  // namespace

JcatFile* ReadCatalog(const std::string& path, std::string& error) {
  g_autoptr(GError) gerror = nullptr;
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(JcatFile) catalog = jcat_file_new();
  if (!jcat_file_import_file(catalog, file, JCAT_IMPORT_FLAG_NONE, nullptr, &gerror)) {
    error = Message(gerror);
    return nullptr;
  }
  // Stealing the pointer keeps the autoptr from freeing it, so the caller owns the catalog.
  return static_cast<JcatFile*>(g_steal_pointer(&catalog));
}

std::vector<std::string> CatalogsIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // A listing error ends the scan quietly and keeps what was found so far; a folder that cannot be
  // opened gives an empty list.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".jcat" && it->is_regular_file(ec)) found.push_back(p.string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!fd_) {
    error_ = folder + ": " + std::strerror(errno);
    return;
  }
  // flock waits until the lock is free, and a signal interrupting it is retried. Any other failure
  // leaves held_ false with error_ set. The lock lasts as long as fd_ stays open.
  while (::flock(fd_.get(), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = folder + ": cannot be locked: " + std::strerror(errno);
    return;
  }
  held_ = true;
}

bool PutCatalogItem(const std::string& path, JcatItem* item, std::string& error) {
  // The lock is taken on the folder rather than on the catalog, because the catalog file itself is
  // replaced.
  const FolderLock lock(FolderOf(path));
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  JcatFile* raw = nullptr;
  if (!CurrentCatalog(path, raw, error)) return false;
  // raw is null when there is no catalog yet, so the new item becomes its only entry.
  g_autoptr(JcatFile) old = raw;
  g_autoptr(JcatFile) fresh = WithoutId(old, jcat_item_get_id(item));
  jcat_file_add_item(fresh, item);
  return WriteCatalog(fresh, path, error);
}

bool RemoveCatalogItem(const std::string& path, const std::string& id, std::string& error) {
  const FolderLock lock(FolderOf(path));
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  JcatFile* raw = nullptr;
  if (!CurrentCatalog(path, raw, error)) return false;
  g_autoptr(JcatFile) old = raw;
  if (old == nullptr) return true;
  g_autoptr(JcatFile) fresh = WithoutId(old, id);
  g_autoptr(GPtrArray) before = jcat_file_get_items(old);
  g_autoptr(GPtrArray) after = jcat_file_get_items(fresh);
  // Equal counts mean no entry had the ID, so the catalog file is left untouched.
  if (before->len == after->len) return true;  // nothing to take out
  // libjcat writes a catalog without entries that it cannot read back: the
  // last entry takes the catalog with it.
  if (after->len == 0) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = std::string("cannot remove it: ") + std::strerror(errno);
    return false;
  }
  return WriteCatalog(fresh, path, error);
}

bool RealFolderAndName(const std::string& path, std::string& folder, std::string& name,
                       std::string& error) {
  // realpath allocates its result with malloc, hence free as the deleter; it fails for a path that
  // does not exist.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const std::filesystem::path p(real.get());
  folder = p.parent_path().string();
  name = p.filename().string();
  return true;
}

}  // namespace tavrel
