// Whether an image's own parameter block says what its header says: the
// block's model code is what the module reports after the load, so an image
// whose block names another model than its header, or than the module it
// goes to, would turn the module into another product.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

class BodySummary;
class CFileHeader;

// Why the image may not go to the module: the block's model code differs
// from the header's model ID, or from moduleModel when one is given. Empty
// when they agree or when the records do not carry the block.
std::string ImageModelFault(const CFileHeader& header, const BodySummary& body,
                            std::optional<std::uint16_t> moduleModel);

// The check with its message: 153 with the reason beside it.
bool CheckImageModel(const CFileHeader& header, const BodySummary& body,
                     std::optional<std::uint16_t> moduleModel);

// A disagreement worth a warning: the block's version differs from the
// header's firmware version. Empty when they agree or one is not given.
std::string ImageVersionDisagreement(const CFileHeader& header, const BodySummary& body);

// The version of an image is the one its parameter block gives: the module
// reports that one once it runs the image. A load image whose header
// FW_VERSION says otherwise, or is no version at all (not two numbers from
// 0 to 255 around a point: 2.4a, 256.0, -1.0, 2.), would have every update
// compare, and the history record, a version the module never reports.
// The message a load of such an image ends with: 184 for a FW_VERSION that
// is no version, 153 for one that differs from the block's, with the
// reason; code 0 when neither, and always for an archive, which holds what
// a module held and must stay restorable.
struct ImageVersionVerdict {
  unsigned code = 0;
  std::string reason;
};
ImageVersionVerdict ImageVersionFault(const CFileHeader& header, const BodySummary& body);
// The check with its message.
bool CheckImageVersion(const CFileHeader& header, const BodySummary& body);

// "major.minor" of the image: its block's, else its header's when that is
// a version; nullopt when neither gives one.
struct ImageVersionNumbers {
  int major = 0;
  int minor = 0;
};
std::optional<ImageVersionNumbers> ImageVersionOf(const CFileHeader& header, const BodySummary& body);

// The same two comparisons with the values a build is about to write into
// the header.
std::string BuildModelDisagreement(std::uint32_t modelId, const BodySummary& body);
std::string BuildVersionDisagreement(int major, int minor, const BodySummary& body);

}  // namespace tavrel
