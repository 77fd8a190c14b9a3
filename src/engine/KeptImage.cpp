/*
 * Keeps the image about to be written as an archive of its module on disk. KeepImageForRestore
 * makes the ARCHIVE folder if needed and creates a uniquely named file there with mkstemps. It
 * widens the file's mode, and CopyAsArchive then writes the image's header, rewritten as an
 * archive of the owner, followed by the rest of the image, flushed and synced. Any failure removes
 * the file and fills error. NewNameBeside makes an empty unique file next to another path, and
 * IsArchiveOf tells whether a file already is such an archive.
 */
#include "engine/KeptImage.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "lodfile/FileHeader.h"
#include "platform/Folders.h"
#include "platform/NewFileMode.h"
#include "platform/PathLookup.h"
#include "platform/StdioFile.h"
#include "platform/UniqueFd.h"
#include "port/UiPort.h"

namespace tavrel {

namespace {

// The header of the image with the owner's model and serial number, as an
// archive of that module, then the body byte for byte.
bool CopyAsArchive(const std::string& image, const KeptImageOwner& owner, std::FILE* to) {
  UniqueFile from = OpenFile(image, "rb");
  if (!from) return false;
  CFileHeader header;
  if (header.Read(from.get()) != CFileHeader::ReadResult::Valid) return false;
  header.SetFileType(ARCHIVE_FILE);
  header.SetModelID(owner.modelCode);
  header.SetSerialNumber(owner.serialNumber.c_str());
  // The rewritten header goes out first; the loop then copies the rest of the source stream from
  // where the header read left it, in 64 KiB blocks.
  if (!header.WriteHeader(to)) return false;
  std::vector<char> block(64 * 1024);
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), from.get())) > 0)
    if (std::fwrite(block.data(), 1, got, to) != got) return false;
  // fread returning 0 ends the loop both at end of file and on error, so ferror tells the two
  // apart. fflush then fsync put the copy on the disk before the caller relies on it.
  return std::ferror(from.get()) == 0 && std::fflush(to) == 0 && ::fsync(::fileno(to)) == 0;
}

// Only letters and digits of the serial number go into the name: it may
// come from a file's header.
std::string NameStem(const std::string& serial) {
  std::string stem;
  for (const char c : serial)
    if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 10) stem += c;
  return stem.empty() ? "KEPT" : stem;
}

}  // namespace

std::string KeptImageFolder() { return ResolveCaseInsensitive(g_szStartDir, "ARCHIVE"); }

std::optional<std::string> KeepImageForRestore(const std::string& image, const KeptImageOwner& owner,
                                               std::string& error) {
  const std::string folder = KeptImageFolder();
  // An existing folder is accepted; any other mkdir failure ends the call before a file is made.
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    error = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The last four characters, ".LOD", are the suffix mkstemps keeps; its six X's before them are
  // replaced.
  std::string name = folder + "/" + NameStem(owner.serialNumber) + "-XXXXXX.LOD";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  // mkstemps rewrites the X's in path in place, so path.data() holds the real name from here on,
  // for the errors, the unlink and the result.
  UniqueFd fd(::mkstemps(path.data(), 4));
  if (!fd) {
    error = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Readable as an archive is: mkstemp's 0600 is for private files.
  if (::fchmod(fd.get(), NewFileMode()) != 0) {
    error = std::string(path.data()) + ": " + std::strerror(errno);
    ::unlink(path.data());
    return std::nullopt;
  }
  UniqueFile to(::fdopen(fd.get(), "wb"));
  // Once fdopen succeeds the stream owns the descriptor; releasing it keeps UniqueFd from closing
  // it a second time. If fdopen fails, fd still closes it.
  if (to) fd.release();  // the stream closes it now
  // Cleared so that a failure which sets no errno is reported as "could not be written" rather
  // than with a stale cause.
  errno = 0;
  const bool ok = to && CopyAsArchive(image, owner, to.get()) && CloseFile(to);
  if (!ok) {
    const int cause = errno;
    error = std::string(path.data()) + ": " + (cause != 0 ? std::strerror(cause) : "could not be written");
    ::unlink(path.data());
    return std::nullopt;
  }
  return std::string(path.data());
}

std::optional<std::string> NewNameBeside(const std::string& path, const std::string& mark, std::string& error) {
  const std::filesystem::path chosen(path);
  const std::string extension = chosen.extension().string();
  // "ARCHIVE/A.LOD" with mark "-CHECKSUM-ERROR" gives "ARCHIVE/A-CHECKSUM-ERROR-XXXXXX.LOD". The
  // suffix length passed to mkstemps is the extension's size, so the extension stays as it is; a
  // path without an extension gives 0.
  std::string name = (chosen.parent_path() / chosen.stem()).string() + mark + "-XXXXXX" + extension;
  std::vector<char> made(name.begin(), name.end());
  made.push_back('\0');
  UniqueFd fd(::mkstemps(made.data(), static_cast<int>(extension.size())));
  if (!fd || ::fchmod(fd.get(), NewFileMode()) != 0) {
    error = std::strerror(errno);
    // The file is removed only when mkstemps made it, that is, when fchmod is the step that
    // failed.
    if (fd) ::unlink(made.data());
    return std::nullopt;
  }
  // The empty file stays on disk under this name; the descriptor closes when fd goes out of scope.
  return std::string(made.data());
}

bool IsArchiveOf(const std::string& path, const KeptImageOwner& owner) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) return false;
  CFileHeader header;
  // An owner with an empty serial number never matches, so its image is always copied. The serial
  // numbers are compared without regard to case.
  return header.Read(file.get()) == CFileHeader::ReadResult::Valid &&
         header.GetFileType() == ARCHIVE_FILE && header.GetModelID() == owner.modelCode &&
         !owner.serialNumber.empty() &&
         ::strcasecmp(header.GetSerialNumber(), owner.serialNumber.c_str()) == 0;
}

void ShowKeptImage(const std::string& path) {
  MessageBoxContent box;
  box.text = "The instrument may hold only part of its new firmware.\n\nThe firmware with the new serial "
             "number is kept in\n" + path + "\nRestore it into the instrument with Restore Archived Firmware.";
  box.caption = "Tavrel";
  box.buttons = MessageButtons::Ok;
  box.icon = MessageIcon::Exclamation;
  Ui().ShowMessageBox(box);
}

}  // namespace tavrel
