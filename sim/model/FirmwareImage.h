// A module's firmware image: the parameter block at the image base and the
// checksum rule the simulated debugger answers "CHKS?" with.
//
// Checksum rule: the image is the byte range [start, end) named by the
// parameter block (bytes 0x18 and 0x1C). The checksum is the 16-bit sum,
// modulo 65536, of the big-endian 16-bit words from start up to the last
// word; the last word of the range holds the expected value. Serial number,
// check word and option word sit on word boundaries and always add up to
// 0xFFFB, so personalising an image leaves its checksum unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Flash.h"

namespace tavrel::sim {

constexpr std::uint32_t kParameterBlockSize = 0x4D;
constexpr std::uint32_t kMinimumImageSize = 0x50;  // the block and the checksum word

struct ParameterBlock {
  std::uint8_t firmwareMinor = 0;  // 0x0A
  std::uint8_t firmwareMajor = 0;  // 0x0B
  std::uint32_t rangeStart = 0;    // 0x18
  std::uint32_t rangeEnd = 0;      // 0x1C
  std::uint16_t modelWord = 0;     // 0x22
  std::uint32_t serial = 0;        // 0x36
  std::uint32_t checkWord = 0;     // 0x3A
  std::uint16_t options = 0;       // 0x3E
};

ParameterBlock DecodeParameterBlock(const std::uint8_t* bytes);  // 0x4D bytes
void EncodeParameterBlock(const ParameterBlock& block, std::uint8_t* bytes);
// The check word that makes serial halves + options + check word = 0xFFFB.
std::uint32_t CheckWord(std::uint32_t serial, std::uint16_t options);

enum class ImageCondition { NoFlash, Erased, BadRange, BadChecksum, Sound };

struct ImageState {
  ImageCondition condition = ImageCondition::NoFlash;
  ParameterBlock block;
  std::uint16_t checksum = 0;  // computed; 0 when the range is unusable

  bool Sound() const { return condition == ImageCondition::Sound; }
  bool RangeUsable() const {
    return condition == ImageCondition::Sound || condition == ImageCondition::BadChecksum;
  }
};

// Examines the image at `base` in the flash.
ImageState InspectImage(const Flash& flash, std::uint32_t base);
// Whether the image at `base` has a range that can be read (as RangeUsable()
// says), without reading the range; `block` is its parameter block.
bool ImageRangeUsable(const Flash& flash, std::uint32_t base, ParameterBlock& block);
// "Good,1A2B", "Bad,1A2B".
std::string ChecksumReply(const ImageState& state);
// "sound 1A2B", "bad checksum 1A2B", "erased", "bad range", "-".
std::string ImageConditionText(const ImageState& state);

// What a firmware image is made of, for the demo, `init` and tests.
struct ImageSpec {
  std::uint32_t base = 0x4200000;
  std::uint32_t size = 0x1000;  // bytes; even, at least kMinimumImageSize
  std::uint16_t modelWord = 0;
  std::uint8_t firmwareMajor = 1;
  std::uint8_t firmwareMinor = 0;
  std::uint32_t serial = 0;
  std::uint16_t options = 0;
  std::string tag;     // up to 10 characters at the start of the block
  std::uint32_t seed = 1;  // the code bytes are made from it
};

// A sound image: parameter block, code bytes and checksum word.
std::vector<std::uint8_t> BuildImage(const ImageSpec& spec);
// Recomputes the last word of an image so that it is sound.
void SealImage(std::vector<std::uint8_t>& image);

}  // namespace tavrel::sim
