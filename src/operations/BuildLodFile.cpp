#include "operations/BuildLodFile.h"

#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "lodfile/CopyBuffer.h"
#include "lodfile/FileHeader.h"
#include "lodfile/TextModeReader.h"
#include "operations/BuildLodForm.h"
#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {

bool FailWithPath(unsigned code, const std::string& path) {
  ShowErrorWithText(code, path.c_str());
  return false;
}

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

bool CopyHexText(const BuildLodForm& form, std::FILE* input, const CopyBuffer& buffer) {
  UniqueFile output = OpenFile(form.OutputPath(), "ab");
  if (!output) return FailWithPath(kErrOpenFile, form.OutputPath());

  ScopedWaitCursor wait;
  TextModeReader reader(input);
  for (;;) {
    const std::size_t got = reader.Read(buffer.data.get(), buffer.size);
    if (got > 0 && std::fwrite(buffer.data.get(), 1, got, output.get()) != got)
      return FailWithPath(kErrWriteFile, form.OutputPath());
    if (reader.Failed()) return FailWithPath(kErrReadFile, form.InputPath());
    if (got < buffer.size) break;
  }
  if (!CloseFile(output)) return FailWithPath(kErrWriteFile, form.OutputPath());
  return true;
}

}  // namespace

void BuildLodFileCommand() {
  BuildLodForm form;
  // After a failure the dialog opens again with what the user entered, so
  // that only the cause has to be mended; Cancel ends the command.
  while (Ui().RunBuildDialog(form)) {
    if (WriteLodFromHex(form)) {
      ReportLodWritten(form.OutputPath());
      return;
    }
  }
}

std::string LodWrittenText(const std::string& path) {
  return "Build of LOD file complete.\n\nFile written: " + path;
}

void ReportLodWritten(const std::string& path) {
  Ui().Beep();
  MessageBoxContent box;
  box.text = LodWrittenText(path);
  box.caption = "Tavrel";
  box.buttons = MessageButtons::Ok;
  box.ownedByMainWindow = true;
  Ui().ShowMessageBox(box);
}

bool WriteLodFromHex(const BuildLodForm& form) {
  try {
    std::string headerText;
    if (!HeaderText(HeaderFor(form), headerText)) return false;

    // The input is opened, and told apart from the output, before the
    // output is replaced: the build never destroys what it reads.
    FileOpenError why = FileOpenError::None;
    UniqueFile input = OpenRegularFile(form.InputPath(), &why);
    if (!input)
      return FailWithPath(why == FileOpenError::NotRegular ? kErrNotRegularFile : kErrOpenFile,
                          form.InputPath());
    if (IsSameFile(form.OutputPath(), form.InputPath())) {
      ShowError(kErrOutputIsInput);
      return false;
    }
    if (!IsRegularOrMissing(form.OutputPath()))
      return FailWithPath(kErrNotRegularFile, form.OutputPath());
    const CopyBuffer buffer = AllocateCopyBuffer();
    if (!buffer) {
      ShowError(kErrOutOfMemory);
      return false;
    }

    ::unlink(form.OutputPath().c_str());  // the build replaces the file
    UniqueFile output = OpenFile(form.OutputPath(), "ab");
    if (!output) return FailWithPath(kErrOpenFile, form.OutputPath());
    if (std::fwrite(headerText.data(), 1, headerText.size(), output.get()) != headerText.size() ||
        !CloseFile(output)) {
      ShowError(kErrWriteLod);
      return false;
    }
    return CopyHexText(form, input.get(), buffer);
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return false;
  }
}

}  // namespace tavrel
