// S3 records to bytes and back. The body is sent to a module as text; these
// are only for the short stretches the program looks into or rewrites (the
// parameter block at the start of an image).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tavrel {

// Data bytes per record that WriteS3Records writes.
constexpr std::size_t kS3BytesPerRecord = 16;

// Converts S3 record text into image, where image[0] holds the byte at
// firstAddress (the address of the first record converted; left alone when
// no record is). byteCount is the number of bytes from image[0] on that
// records gave without a gap (a byte converted twice counts once). An S8 record
// ends the text; any other record type, a field that is not hexadecimal, or
// an address below firstAddress or at imageSize bytes past it makes the
// conversion fail (nothing is written outside image). Checksums are not
// verified; a record cut off by the end of the text gives the bytes wholly
// inside it.
bool ParseS3Records(const char* text, std::size_t length, std::uint32_t& firstAddress,
                    std::size_t& byteCount, std::uint8_t* image, std::size_t imageSize);

// Writes count bytes as S3 records of 16 bytes (the last one shorter) with LF
// line ends, starting at address. False when a write fails (no message).
bool WriteS3Records(std::FILE* file, const std::uint8_t* bytes, std::size_t count,
                    std::uint32_t address);

}  // namespace tavrel
