/*
 * Decides whether a file is a sound load image: the header reads, the body passes the record
 * checks, and the model and version in the header, the parameter block and the module agree.
 * CheckLoadImage opens the file, runs these steps in that order and shows the first failing
 * message. WholeImageFault runs the body, model and version steps on an already positioned stream
 * and returns the first fault, which CheckWholeImage shows.
 */
#include "lodfile/LoadImageCheck.h"

#include "lodfile/BodySummary.h"
#include "lodfile/FileHeader.h"
#include "lodfile/ImageConsistency.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/Diagnostic.h"

namespace tavrel {

namespace {

LoadImageVerdict Refuse(unsigned code, std::string reason) {
  // An empty reason shows the bare message, so no empty text trails it.
  if (reason.empty())
    ShowError(code);
  else
    ShowErrorWithText(code, reason.c_str());
  return {code, std::move(reason)};
}

}  // namespace

Diagnostic WholeImageFault(std::FILE* file, const CFileHeader& header,
                           std::optional<std::uint16_t> moduleModel, BodySummary& summary) {
  // Line numbers count from the start of the file, so a body fault names the line as an editor
  // shows it, past the header.
  const BodyVerdict verdict = InspectLodBody(file, &summary, LineAtPosition(file));
  if (const unsigned code = BodyCheckMessage(verdict.check); code != 0)
    return {code, code == kErrDamagedBody ? verdict.Detail() : std::string()};
  if (std::string fault = ImageModelFault(header, summary, moduleModel); !fault.empty())
    return {kErrNoMatch, std::move(fault)};
  if (ImageVersionVerdict version = ImageVersionFault(header, summary); version.code != 0)
    return {version.code, std::move(version.reason)};
  return {};
}

bool CheckWholeImage(std::FILE* file, const CFileHeader& header,
                     std::optional<std::uint16_t> moduleModel, BodySummary& summary) {
  const Diagnostic fault = WholeImageFault(file, header, moduleModel, summary);
  if (fault) ShowDiagnostic(fault);
  return !fault;
}

LoadImageVerdict CheckLoadImage(const std::string& path, std::uint16_t model) {
  FileOpenError why = FileOpenError::None;
  UniqueFile file = OpenRegularFile(path, &why);
  if (!file) return Refuse(why == FileOpenError::NotRegular ? kErrNotRegularFile : kErrOpenFile, path);

  CFileHeader header;
  const auto read = header.Read(file.get());
  if (read == CFileHeader::ReadResult::Invalid) return Refuse(kErrHeaderSyntax, header.InvalidReason());
  // A failed header read already has its full diagnostic; the verdict keeps only its code.
  if (read == CFileHeader::ReadResult::Failed) {
    ShowDiagnostic(header.Failure());
    return {header.Failure().code, {}};
  }

  BodySummary body;
  const BodyVerdict verdict = InspectLodBody(file.get(), &body, LineAtPosition(file.get()));
  // A body read failure reports the write-file message, the same mapping BodyCheckMessage uses.
  if (verdict.check == BodyCheck::ReadFailed) return Refuse(kErrWriteFile, {});
  if (verdict.check == BodyCheck::Damaged) return Refuse(kErrDamagedBody, verdict.Detail());
  // The header's own model ID is checked before the block, so a file for another model is refused
  // with the plain ID comparison.
  if (header.GetModelID() != model)
    return Refuse(kErrNoMatch, "the file's header names model ID " +
                                   std::to_string(header.GetModelID()) + ", the module is model " +
                                   std::to_string(model));
  if (std::string fault = ImageModelFault(header, body, model); !fault.empty())
    return Refuse(kErrNoMatch, std::move(fault));
  if (ImageVersionVerdict version = ImageVersionFault(header, body); version.code != 0)
    return Refuse(version.code, std::move(version.reason));
  return {};
}

}  // namespace tavrel
