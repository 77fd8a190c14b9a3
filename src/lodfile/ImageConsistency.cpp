/*
 * Compares the model code and version in an image's parameter block, when its records carry one,
 * with the header's model ID and FW_VERSION, or with the values a build is about to write. Each
 * comparison yields a reason text that is empty when nothing disagrees, and the Check functions
 * turn a non-empty reason into a shown message and false. BlockOf is the shared path from the body
 * summary to decoded block fields, so an image without a block gives no model or version
 * disagreement with a block.
 */
#include "lodfile/ImageConsistency.h"

#include <cstdio>

#include "lodfile/BodySummary.h"
#include "lodfile/FileHeader.h"
#include "lodfile/ImageBlockFields.h"
#include "lodfile/VersionText.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/EscapedText.h"

namespace tavrel {

namespace {

std::string ModelText(std::uint32_t model) {
  char text[32];
  // Decimal, then three-digit hex: model 291 reads "291 (0x123)". The %03X pads shorter values but
  // does not cut wider ones.
  std::snprintf(text, sizeof text, "%u (0x%03X)", model, model);
  return text;
}

std::optional<ImageBlockFields> BlockOf(const BodySummary& body) {
  const auto block = body.ParameterBlock();
  if (!block) return std::nullopt;
  return ImageBlockFields(*block);
}

}  // namespace

std::string ImageModelFault(const CFileHeader& header, const BodySummary& body,
                            std::optional<std::uint16_t> moduleModel) {
  const auto block = BlockOf(body);
  if (!block) return {};
  const std::uint16_t code = block->ModelCode();
  // The header is compared before the module, so when both differ the reason names the header.
  if (code != header.GetModelID())
    return "the image's parameter block names model " + ModelText(code) +
           ", its header model ID " + ModelText(header.GetModelID());
  if (moduleModel && code != *moduleModel)
    return "the image's parameter block names model " + ModelText(code) + ", the module is model " +
           ModelText(*moduleModel);
  return {};
}

bool CheckImageModel(const CFileHeader& header, const BodySummary& body,
                     std::optional<std::uint16_t> moduleModel) {
  const std::string fault = ImageModelFault(header, body, moduleModel);
  if (fault.empty()) return true;
  ShowErrorWithText(kErrNoMatch, fault.c_str());
  return false;
}

std::string ImageVersionDisagreement(const CFileHeader& header, const BodySummary& body) {
  const auto block = BlockOf(body);
  // An empty FW_VERSION counts as not given, so it yields no warning text.
  if (!block || *header.GetVersion() == '\0') return {};
  if (block->major == header.GetVersionMajor() && block->minor == header.GetVersionMinor())
    return {};
  return "the image's parameter block gives version " + block->Version() +
         ", its header FW_VERSION " + EscapedText(header.GetVersion());
}

ImageVersionVerdict ImageVersionFault(const CFileHeader& header, const BodySummary& body) {
  // Archives and an empty FW_VERSION return code 0 before ReadVersion runs.
  if (header.GetFileType() == ARCHIVE_FILE || *header.GetVersion() == '\0') return {};
  int major = 0;
  int minor = 0;
  // The syntax fault (184) comes first, because the block is only looked at once the header's
  // version parses.
  if (ReadVersion(header.GetVersion(), major, minor) != 0)
    return {kErrHeaderSyntax, "FW_VERSION \"" + EscapedText(header.GetVersion()) +
                                  "\" is no version: two numbers from 0 to 255 around a point"};
  const auto block = BlockOf(body);
  // Block 2.4 with FW_VERSION "2.5" gives 153; with no block, any well-formed version passes.
  if (block && (block->major != major || block->minor != minor))
    return {kErrNoMatch, "the image's parameter block gives version " + block->Version() +
                             ", its header FW_VERSION " + header.GetVersion() +
                             ": the module would report " + block->Version()};
  return {};
}

bool CheckImageVersion(const CFileHeader& header, const BodySummary& body) {
  const ImageVersionVerdict verdict = ImageVersionFault(header, body);
  if (verdict.code == 0) return true;
  ShowErrorWithText(verdict.code, verdict.reason.c_str());
  return false;
}

std::optional<ImageVersionNumbers> ImageVersionOf(const CFileHeader& header, const BodySummary& body) {
  // The block's version wins over the header's, since it is what the module reports; the header's
  // version is used only when it is non-empty and parses.
  if (const auto block = BlockOf(body)) return ImageVersionNumbers{block->major, block->minor};
  ImageVersionNumbers numbers;
  if (*header.GetVersion() != '\0' && ReadVersion(header.GetVersion(), numbers.major, numbers.minor) == 0)
    return numbers;
  return std::nullopt;
}

std::string BuildModelDisagreement(std::uint32_t modelId, const BodySummary& body) {
  const auto block = BlockOf(body);
  // Only the block's low 12 bits are compared, so a modelId above 0xFFF disagrees with every
  // block.
  if (!block || block->ModelCode() == modelId) return {};
  return "the image's parameter block names model " + ModelText(block->ModelCode()) +
         ", the header's model ID is " + ModelText(modelId) +
         ": a load of the file will be refused (message 153)";
}

std::string BuildVersionDisagreement(int major, int minor, const BodySummary& body) {
  const auto block = BlockOf(body);
  // Unlike ImageVersionDisagreement, there is no escape for an empty version: whenever a block
  // exists, the build's numbers are compared.
  if (!block || (block->major == major && block->minor == minor)) return {};
  return "the image's parameter block gives version " + block->Version() + ", the header's version is " +
         std::to_string(major) + "." + std::to_string(minor) +
         ": a load of the file will be refused (message 153)";
}

}  // namespace tavrel
