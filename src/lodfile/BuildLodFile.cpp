/*
 * Builds a .LOD file from a .HEX file. The command runs the build dialog, and WriteLodFromHex
 * writes the header made from the form into a fresh output file and closes it. CopyHexText then
 * appends the input after the header through the largest buffer AllocateCopyBuffer can get. Each
 * failure is shown to the user with its message code and gives false.
 */
#include "lodfile/BuildLodFile.h"

#include <unistd.h>

#include <new>

#include "instrument/ErrorReporting.h"
#include "lodfile/BuildLodForm.h"
#include "lodfile/CopyBuffer.h"
#include "lodfile/FileHeader.h"
#include "lodfile/StdioFile.h"
#include "lodfile/TextModeReader.h"
#include "platform/UiPort.h"
#include "platform/WaitCursor.h"

namespace tavrel {

namespace {

constexpr unsigned kErrOutOfMemory = 130;
constexpr unsigned kErrWriteLod = 135;
constexpr unsigned kErrOpenFile = 151;
constexpr unsigned kErrReadFile = 163;
constexpr unsigned kErrWriteFile = 170;

bool FailWithPath(unsigned code, const std::string& path) {
  ShowErrorWithText(code, path.c_str());
  return false;
}

// The null arguments leave no burn file and take the current date and time; the option strings are
// copied only once the user has defined them.
CFileHeader HeaderFor(const BuildLodForm& form) {
  CFileHeader header;
  header.SetModelID(form.ModelId());
  header.SetNomenclature(form.Nomenclature().c_str());
  header.SetBurnFile(nullptr);
  header.SetFileType(LOD_FILE);
  header.SetDateTime(nullptr, nullptr);
  if (form.OptionsDefined()) {
    for (int n = 0; n < header.GetOptionCount(); ++n)
      header.SetOptionString(n, form.OptionStrings().GetOptionString(n));
  }
  header.SetVersion(form.VersionMajor(), form.VersionMinor());
  return header;
}

bool CopyHexText(const BuildLodForm& form, const CopyBuffer& buffer) {
  UniqueFile input = OpenFile(form.InputPath(), "rb");
  if (!input) return FailWithPath(kErrOpenFile, form.InputPath());
  // Append mode puts the text after the header that WriteLodFromHex wrote and closed.
  UniqueFile output = OpenFile(form.OutputPath(), "ab");
  if (!output) return FailWithPath(kErrOpenFile, form.OutputPath());

  ScopedWaitCursor wait;
  TextModeReader reader(input.get());
  for (;;) {
    const std::size_t got = reader.Read(buffer.data.get(), buffer.size);
    if (got > 0 && std::fwrite(buffer.data.get(), 1, got, output.get()) != got)
      return FailWithPath(kErrWriteFile, form.OutputPath());
    // A failed read is checked before the short-read test, so a read cut short by an error is not
    // taken for the end of the input.
    if (reader.Failed()) return FailWithPath(kErrReadFile, form.InputPath());
    if (got < buffer.size) break;
  }
  if (!CloseFile(output)) return FailWithPath(kErrWriteFile, form.OutputPath());
  return true;
}

}  // namespace

void BuildLodFileCommand() {
  BuildLodForm form;
  if (!Ui().RunBuildDialog(form)) return;
  WriteLodFromHex(form);
}

bool WriteLodFromHex(const BuildLodForm& form) {
  try {
    const CFileHeader header = HeaderFor(form);

    ::unlink(form.OutputPath().c_str());  // the build replaces the file
    UniqueFile output = OpenFile(form.OutputPath(), "ab");
    if (!output) return FailWithPath(kErrOpenFile, form.OutputPath());
    if (!header.WriteHeader(output.get())) return false;
    // The header is closed and checked before the copy begins, because the copy reopens the file
    // on its own.
    if (!CloseFile(output)) {
      ShowError(kErrWriteLod);
      return false;
    }

    const CopyBuffer buffer = AllocateCopyBuffer();
    if (!buffer) {
      ShowError(kErrOutOfMemory);
      return false;
    }
    return CopyHexText(form, buffer);
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return false;
  }
}

}  // namespace tavrel
