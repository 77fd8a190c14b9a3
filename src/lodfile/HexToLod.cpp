#include "lodfile/HexToLod.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "lodfile/CopyBuffer.h"
#include "lodfile/FileHeader.h"
#include "lodfile/OptionGridModel.h"
#include "lodfile/TextModeReader.h"
#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {

bool FailWithPath(unsigned code, const std::string& path) {
  ShowErrorWithText(code, path.c_str());
  return false;
}

// A file that could not be opened or created: the path and why.
bool FailToOpen(const std::string& path) {
  ShowFileError(kErrOpenFile, path, errno);
  return false;
}

CFileHeader HeaderFor(const HexToLodRequest& request) {
  CFileHeader header;
  header.SetModelID(request.modelId);
  header.SetNomenclature(request.nomenclature.c_str());
  header.SetBurnFile(nullptr);
  header.SetFileType(LOD_FILE);
  header.SetDateTime(nullptr, nullptr);
  if (request.optionStrings != nullptr) {
    for (int n = 0; n < header.GetOptionCount(); ++n)
      header.SetOptionString(n, request.optionStrings->GetOptionString(n));
  }
  header.SetVersion(request.versionMajor, request.versionMinor);
  return header;
}

// The header's text, made before the output is touched so that a header
// that cannot be written leaves the old file in place.
bool HeaderText(const CFileHeader& header, std::string& text) {
  char* buffer = nullptr;
  std::size_t size = 0;
  UniqueFile memory(::open_memstream(&buffer, &size));
  if (!memory) throw std::bad_alloc();
  const bool ok = header.WriteHeader(memory.get());
  memory.reset();  // sets buffer and size
  if (ok) text.assign(buffer, size);
  std::free(buffer);
  return ok;
}

bool CopyHexText(const HexToLodRequest& request, std::FILE* input, const CopyBuffer& buffer) {
  UniqueFile output = OpenFile(request.outputPath, "ab");
  if (!output) return FailToOpen(request.outputPath);

  ScopedWaitCursor wait;
  TextModeReader reader(input);
  for (;;) {
    const std::size_t got = reader.Read(buffer.data.get(), buffer.size);
    if (got > 0 && std::fwrite(buffer.data.get(), 1, got, output.get()) != got)
      return FailWithPath(kErrWriteFile, request.outputPath);
    if (reader.Failed()) return FailWithPath(kErrReadFile, request.inputPath);
    if (got < buffer.size) break;
  }
  if (!CloseFile(output)) return FailWithPath(kErrWriteFile, request.outputPath);
  return true;
}

}  // namespace

bool WriteLodFromHex(const HexToLodRequest& request) {
  try {
    std::string headerText;
    if (!HeaderText(HeaderFor(request), headerText)) return false;

    // The input is opened, and told apart from the output, before the
    // output is replaced: the build never destroys what it reads.
    FileOpenError why = FileOpenError::None;
    UniqueFile input = OpenRegularFile(request.inputPath, &why);
    if (!input)
      return why == FileOpenError::NotRegular ? FailWithPath(kErrNotRegularFile, request.inputPath)
                                              : FailToOpen(request.inputPath);
    if (IsSameFile(request.outputPath, request.inputPath)) {
      ShowError(kErrOutputIsInput);
      return false;
    }
    if (!IsRegularOrMissing(request.outputPath))
      return FailWithPath(kErrNotRegularFile, request.outputPath);
    const CopyBuffer buffer = AllocateCopyBuffer();
    if (!buffer) {
      ShowError(kErrOutOfMemory);
      return false;
    }

    ::unlink(request.outputPath.c_str());  // the build replaces the file
    UniqueFile output = OpenFile(request.outputPath, "ab");
    if (!output) return FailToOpen(request.outputPath);
    if (std::fwrite(headerText.data(), 1, headerText.size(), output.get()) != headerText.size() ||
        !CloseFile(output)) {
      ShowError(kErrWriteLod);
      return false;
    }
    return CopyHexText(request, input.get(), buffer);
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return false;
  }
}

}  // namespace tavrel
