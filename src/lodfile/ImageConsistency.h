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

// The same two comparisons with the values a build is about to write into
// the header.
std::string BuildModelDisagreement(std::uint32_t modelId, const BodySummary& body);
std::string BuildVersionDisagreement(int major, int minor, const BodySummary& body);

}  // namespace tavrel
