#include "lodfile/HexToLod.h"

#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "lodfile/BodySummary.h"
#include "lodfile/CopyBuffer.h"
#include "lodfile/FileHeader.h"
#include "lodfile/ImageConsistency.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/TextModeReader.h"
#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"
#include "platform/ReplacingFile.h"
#include "platform/StdioFile.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {

bool FailWithPath(unsigned code, const std::string& path) {
  ShowFileError(code, path, 0);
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
  if (request.optionStrings) {
    const auto& texts = *request.optionStrings;
    for (int n = 0; n < header.GetOptionCount() && n < static_cast<int>(texts.size()); ++n)
      header.SetOptionString(n, texts[static_cast<std::size_t>(n)]);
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

bool CopyHexText(const HexToLodRequest& request, std::FILE* input, std::FILE* output,
                 const CopyBuffer& buffer) {
  ScopedWaitCursor wait;
  TextModeReader reader(input);
  for (;;) {
    const std::size_t got = reader.Read(buffer.data.get(), buffer.size);
    if (got > 0 && std::fwrite(buffer.data.get(), 1, got, output) != got)
      return FailWithPath(kErrWriteFile, request.outputPath);
    if (reader.Failed()) return FailWithPath(kErrReadFile, request.inputPath);
    if (got < buffer.size) break;
  }
  return true;
}

// A parameter block that names another model or version than the header
// will: the user learns it now, not at the load, and says whether the file
// is written all the same (a privileged load may want it). False: No, and
// nothing is written.
bool AcceptDisagreements(const HexToLodRequest& request, const BodySummary& body) {
  for (const std::string& text :
       {BuildModelDisagreement(request.modelId, body),
        BuildVersionDisagreement(request.versionMajor, request.versionMinor, body)}) {
    if (text.empty()) continue;
    MessageBoxContent box;
    box.caption = "Tavrel - Warning";
    box.text = request.inputPath + ": " + text + ".\nWrite the .LOD file all the same?";
    box.icon = MessageIcon::Exclamation;
    box.buttons = MessageButtons::YesNo;
    if (Ui().ShowMessageBox(box) != Answer::Yes) return false;
  }
  return true;
}

// The body as written, checked as a load checks it; its lines are those of
// the HEX file (CR LF became LF, a line for a line).
bool CheckBuiltBody(const HexToLodRequest& request, std::FILE* output, long bodyStart,
                    BodySummary& body) {
  if (std::fflush(output) != 0) return FailWithPath(kErrWriteFile, request.outputPath);
  if (std::fseek(output, bodyStart, SEEK_SET) != 0)
    return FailWithPath(kErrReadFile, request.outputPath);
  const BodyVerdict verdict = InspectLodBody(output, &body, 1);
  if (verdict.check == BodyCheck::ReadFailed)
    return FailWithPath(kErrReadFile, request.outputPath);
  if (verdict.check == BodyCheck::Damaged) {
    const std::string detail =
        request.inputPath + ", " + verdict.Detail() + "\nNo .LOD file was written.";
    ShowErrorWithText(kErrDamagedBody, detail.c_str());
    return false;
  }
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

    // Written beside the output: until the body has passed, the output
    // keeps what it held, and a failed build leaves nothing.
    ReplacingFile output;
    if (!output.Begin(request.outputPath)) return FailToOpen(request.outputPath);
    std::FILE* stream = output.Stream();
    if (stream == nullptr) return FailWithPath(kErrOpenFile, request.outputPath);
    if (std::fwrite(headerText.data(), 1, headerText.size(), stream) != headerText.size()) {
      ShowError(kErrWriteLod);
      return false;
    }
    if (!CopyHexText(request, input.get(), stream, buffer)) return false;
    BodySummary body;
    if (!CheckBuiltBody(request, stream, static_cast<long>(headerText.size()), body)) return false;
    if (!AcceptDisagreements(request, body)) return false;  // the output is left as it was
    if (!output.Finish() || !output.Commit())
      return FailWithPath(kErrWriteFile, request.outputPath);
    return true;
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return false;
  }
}

}  // namespace tavrel
