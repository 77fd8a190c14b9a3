// The checks a firmware send makes before it touches the module: the file is
// a regular file, its header reads, its body is whole, its parameter block
// names the model its header names, and it fits the module for the kind of
// send. Shared by the send and by a dry run.
#pragma once

#include <cstdint>
#include <string>

#include "lodfile/FileHeader.h"
#include "platform/StdioFile.h"
#include "report/Diagnostic.h"

namespace tavrel {

class BodySummary;
struct ModuleIdentity;

// Block size and pause of the send: a file goes out in blocks of this many
// bytes with this pause after each one.
constexpr std::size_t kSendBlockSize = 32767;
constexpr std::uint32_t kBlockPauseMs = 100;

// The file, standing at its first body byte, when every check passed; none
// after the check's message. header receives the file's header, and body,
// when given, what its records hold.
UniqueFile OpenFileForSend(const ModuleIdentity& device, const std::string& path, int mode, int accessLevel,
                           CFileHeader& header, BodySummary* body = nullptr);
// The same checks without showing anything: none and fault says why when a
// check failed (fault is empty for a header that ends without one: a file
// that is no image at all).
UniqueFile CheckFileForSend(const ModuleIdentity& device, const std::string& path, int mode, int accessLevel,
                            CFileHeader& header, Diagnostic& fault, BodySummary* body = nullptr);

}  // namespace tavrel
