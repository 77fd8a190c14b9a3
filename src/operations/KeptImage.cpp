/*
 * Saves a copy of the image being written under a unique name in ARCHIVE, or in the temporary
 * folder when there is no ARCHIVE folder, with a header rewritten to carry the new serial number,
 * and tells the user where it is. KeepImageForRestore makes the file and CopyWithSerial fills it.
 * Any failure removes the partly written file and yields nothing.
 */
#include "operations/KeptImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "lodfile/FileHeader.h"
#include "platform/Folders.h"
#include "platform/NewFileMode.h"
#include "platform/PathLookup.h"
#include "platform/StdioFile.h"
#include "platform/TempFiles.h"
#include "platform/UniqueFd.h"
#include "port/UiPort.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

std::string KeepFolder() {
  const std::string archive = ResolveCaseInsensitive(g_szStartDir, "ARCHIVE");
  struct stat st {};
  // Only an existing directory is used; a missing path or a plain file falls back to the temporary
  // folder.
  if (::stat(archive.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return archive;
  return GetTempDirectory();
}

// The image under a header that names the serial number now in its
// parameter block, so that a restore into the module matches it.
bool CopyWithSerial(const std::string& image, std::uint32_t serialNumber, std::FILE* to) {
  UniqueFile from = OpenFile(image, "rb");
  if (!from) return false;
  CFileHeader header;
  // Only a header that reads as valid is copied. The body after it is copied byte for byte.
  if (header.Read(from.get()) != CFileHeader::ReadResult::Valid) return false;
  const std::string serial = SerialNumberToText(serialNumber);
  header.SetSerialNumber(serial.c_str());
  if (!header.WriteHeader(to)) return false;
  std::vector<char> block(64 * 1024);
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), from.get())) > 0)
    if (std::fwrite(block.data(), 1, got, to) != got) return false;
  // A read error fails the copy too, and fsync puts it on disk before the caller goes on.
  return std::ferror(from.get()) == 0 && std::fflush(to) == 0 && ::fsync(::fileno(to)) == 0;
}

}  // namespace

std::optional<std::string> KeepImageForRestore(const std::string& image, std::uint32_t serialNumber) {
  // mkstemps keeps the last 4 characters, ".LOD", and fills in the six X's, so B001234-XXXXXX.LOD
  // becomes a name such as B001234-Xk3P9a.LOD.
  std::string name = KeepFolder() + "/" + SerialNumberToText(serialNumber) + "-XXXXXX.LOD";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  UniqueFd fd(::mkstemps(path.data(), 4));
  if (!fd) return std::nullopt;
  // Readable as an archive is: mkstemp's 0600 is for private files.
  if (::fchmod(fd.get(), NewFileMode()) != 0) {
    ::unlink(path.data());
    return std::nullopt;
  }
  UniqueFile to(::fdopen(fd.get(), "wb"));
  // Once fdopen succeeds, the stream owns the descriptor, so UniqueFd must not close it as well.
  if (to) fd.release();  // the stream closes it now
  const bool ok = to && CopyWithSerial(image, serialNumber, to.get()) && CloseFile(to);
  if (!ok) {
    ::unlink(path.data());
    return std::nullopt;
  }
  return std::string(path.data());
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
