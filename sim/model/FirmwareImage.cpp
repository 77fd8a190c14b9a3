/*
 * Reads, writes and checks firmware images held in flash. A parameter block at an image's base
 * holds big-endian fields at fixed offsets: version bytes, the image's start and end addresses, a
 * model word, serial, check word and options. The image's last 16-bit word holds the 16-bit sum of
 * all the big-endian words before it. InspectImage decodes the block, rejects an erased block or
 * an impossible range, then sums the flash in pieces and compares. BuildImage makes such an image
 * from a spec, and SealImage writes its closing sum.
 */
#include "model/FirmwareImage.h"

#include <algorithm>
#include <cstdio>

namespace tavrel::sim {
namespace {

// Big-endian: bytes 12 34 56 78 read as 0x12345678.
std::uint32_t Get32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

// Sums big-endian 16-bit words modulo 65536, ignoring an odd trailing byte. Bytes 00 01 FF FF give
// 0x0001 + 0xFFFF = 0x10000, which becomes 0x0000.
std::uint16_t WordSum(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < count; i += 2) sum += Get16(bytes + i);
  return static_cast<std::uint16_t>(sum);
}

}  // namespace

ParameterBlock DecodeParameterBlock(const std::uint8_t* b) {
  ParameterBlock block;
  block.firmwareMinor = b[0x0A];
  block.firmwareMajor = b[0x0B];
  block.rangeStart = Get32(b + 0x18);
  block.rangeEnd = Get32(b + 0x1C);
  block.modelWord = Get16(b + 0x22);
  block.serial = Get32(b + 0x36);
  block.checkWord = Get32(b + 0x3A);
  block.options = Get16(b + 0x3E);
  return block;
}

void EncodeParameterBlock(const ParameterBlock& block, std::uint8_t* b) {
  b[0x0A] = block.firmwareMinor;
  b[0x0B] = block.firmwareMajor;
  Put32(b + 0x18, block.rangeStart);
  Put32(b + 0x1C, block.rangeEnd);
  Put16(b + 0x22, block.modelWord);
  Put32(b + 0x36, block.serial);
  Put32(b + 0x3A, block.checkWord);
  Put16(b + 0x3E, block.options);
}

std::uint32_t CheckWord(std::uint32_t serial, std::uint16_t options) {
  // Serial 0x00010002 with options 3 gives sum 6 and check word 0xFFF5. A sum above 0xFFFB wraps
  // and is masked: serial 0xFFFF0000 with options 0 gives 0xFFFC.
  const std::uint32_t sum = (serial >> 16) + (serial & 0xFFFF) + options;
  return (0xFFFBu - sum) & 0xFFFF;
}

namespace {

// The parameter block at `base`, and the condition of the image as far as
// the block tells it; true when its range is usable (condition not yet set).
bool InspectBlock(const Flash& flash, std::uint32_t base, ImageState& state) {
  // No flash, or a block that lies beyond it, leaves the condition at ImageState's default.
  if (flash.Size() == 0 || !flash.Contains(base, kParameterBlockSize)) return false;
  const auto head = flash.Read(base, kParameterBlockSize);
  state.block = DecodeParameterBlock(head.data());
  bool erased = true;
  // The block counts as erased only when every one of its bytes is 0xFF.
  for (auto b : head) erased = erased && b == 0xFF;
  if (erased) {
    state.condition = ImageCondition::Erased;
    return false;
  }
  const auto& blk = state.block;
  // The range must start at base, span at least kMinimumImageSize bytes, be even in length so the
  // sum covers whole words, and lie inside the flash.
  if (blk.rangeStart != base || blk.rangeEnd <= blk.rangeStart ||
      blk.rangeEnd - blk.rangeStart < kMinimumImageSize || ((blk.rangeEnd - blk.rangeStart) & 1) != 0 ||
      !flash.Contains(blk.rangeStart, blk.rangeEnd - blk.rangeStart)) {
    state.condition = ImageCondition::BadRange;
    return false;
  }
  return true;
}

// The word sum of [first, first + length), read a block at a time so that
// a large image costs no memory of its size. `length` is even.
std::uint16_t FlashWordSum(const Flash& flash, std::uint32_t first, std::uint32_t length) {
  constexpr std::uint32_t kBlock = 64 * 1024;  // even: words stay whole
  // The buffer is never larger than the range. A zero length gives an empty buffer, and the loop
  // does not run.
  std::vector<std::uint8_t> block(std::min(kBlock, length));
  std::uint32_t sum = 0;
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t n = std::min(kBlock, length - done);
    flash.ReadInto(first + done, block.data(), n);
    sum += WordSum(block.data(), n);
    done += n;
  }
  return static_cast<std::uint16_t>(sum);
}

}  // namespace

ImageState InspectImage(const Flash& flash, std::uint32_t base) {
  ImageState state;
  if (!InspectBlock(flash, base, state)) return state;
  const std::uint32_t length = state.block.rangeEnd - state.block.rangeStart;
  // The final word is left out of the sum because it holds the stored sum.
  state.checksum = FlashWordSum(flash, state.block.rangeStart, length - 2);
  const auto last = flash.Read(state.block.rangeEnd - 2, 2);
  state.condition = state.checksum == Get16(last.data()) ? ImageCondition::Sound : ImageCondition::BadChecksum;
  return state;
}

bool ImageRangeUsable(const Flash& flash, std::uint32_t base, ParameterBlock& block) {
  ImageState state;
  const bool usable = InspectBlock(flash, base, state);
  block = state.block;
  return usable;
}

std::string ChecksumReply(const ImageState& state) {
  char text[16];
  // For a sound image with checksum 0x1A2B, this gives "Good,1A2B".
  std::snprintf(text, sizeof text, "%s,%04X", state.Sound() ? "Good" : "Bad", state.checksum);
  return text;
}

std::string ImageConditionText(const ImageState& state) {
  char sum[8];
  std::snprintf(sum, sizeof sum, "%04X", state.checksum);
  switch (state.condition) {
    case ImageCondition::NoFlash: return "-";
    case ImageCondition::Erased: return "erased";
    case ImageCondition::BadRange: return "bad range";
    case ImageCondition::BadChecksum: return std::string("bad ") + sum;
    case ImageCondition::Sound: return std::string("good ") + sum;
  }
  return "-";
}

std::vector<std::uint8_t> BuildImage(const ImageSpec& spec) {
  // Odd sizes round up to even (1001 becomes 1002), and anything smaller becomes
  // kMinimumImageSize.
  const std::uint32_t size = spec.size < kMinimumImageSize ? kMinimumImageSize : (spec.size + 1) & ~1u;
  std::vector<std::uint8_t> image(size, 0);
  // Code bytes: a fixed pseudo-random stream, so each product's image differs.
  std::uint32_t x = spec.seed ? spec.seed : 1;
  // Code bytes start after the parameter block, which stays zero apart from the tag and the
  // encoded fields. The last two bytes are overwritten later by the seal.
  for (std::uint32_t i = kParameterBlockSize; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    image[i] = static_cast<std::uint8_t>(x);
  }
  // At most 10 tag bytes are copied, so the tag ends just before the version bytes at 0x0A.
  for (std::size_t i = 0; i < spec.tag.size() && i < 10; ++i)
    image[i] = static_cast<std::uint8_t>(spec.tag[i]);
  ParameterBlock block;
  block.firmwareMajor = spec.firmwareMajor;
  block.firmwareMinor = spec.firmwareMinor;
  block.rangeStart = spec.base;
  block.rangeEnd = spec.base + size;
  block.modelWord = spec.modelWord;
  block.serial = spec.serial;
  block.options = spec.options;
  block.checkWord = CheckWord(spec.serial, spec.options);
  EncodeParameterBlock(block, image.data());
  // Sealing must follow encoding, because the sum covers the parameter block.
  SealImage(image);
  return image;
}

void SealImage(std::vector<std::uint8_t>& image) {
  // An image shorter than one word has no place for the sum and is left as it is.
  if (image.size() < 2) return;
  Put16(image.data() + image.size() - 2, WordSum(image.data(), image.size() - 2));
}

}  // namespace tavrel::sim
