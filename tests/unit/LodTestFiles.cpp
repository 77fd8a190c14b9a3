/*
 * Implements the helpers for the .LOD tests. These are a temporary directory made with mkdtemp and
 * removed on destruction, whole-file binary reads and writes, and shell commands run with their
 * output collected. They also build S3 records and byte patterns whose neighbours differ.
 * OpenMemory turns a string into a stdio stream, so code that reads streams can be tested without
 * files.
 */
#include "LodTestFiles.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/TempFiles.h"

namespace tavrel::test {

TempDir::TempDir() {
  // mkdtemp rewrites the six X's in place, so the pattern is copied into a writable,
  // NUL-terminated buffer.
  std::string pattern = GetTempDirectory() + "/tavrel-lodtest-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

// Removal errors are ignored so the destructor never throws.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // Sorted because directory_iterator gives the entries in no fixed order.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += n + "\n";
  return out;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failure at open or at write throws.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunCommand(const std::string& commandLine, std::string& output) {
  output.clear();
  // stderr is redirected into the pipe so output holds both streams, in the order the command
  // wrote them.
  std::FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = ::pclose(pipe);
  // A failed popen, or a command that did not exit normally, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string S3Record(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> fields;
  // The count byte covers the four address bytes, the data and the checksum, hence data.size() +
  // 5; 16 data bytes give 0x15.
  fields.push_back(static_cast<std::uint8_t>(data.size() + 5));
  // Address bytes go most significant first.
  for (int shift = 24; shift >= 0; shift -= 8) fields.push_back(static_cast<std::uint8_t>(address >> shift));
  fields.insert(fields.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string line = "S3";
  char digits[3];
  for (auto b : fields) {
    sum += b;
    std::snprintf(digits, sizeof digits, "%02X", b);
    line += digits;
  }
  // The checksum is the one's complement of the low byte of the sum of the count, address and data
  // bytes.
  std::snprintf(digits, sizeof digits, "%02X", ~sum & 0xFFu);
  return line + digits + "\n";
}

std::vector<std::uint8_t> PatternBytes(std::size_t count, unsigned seed) {
  std::vector<std::uint8_t> bytes(count);
  // Each byte is i * 37 + seed cut to 8 bits, so seed 11 gives 11, 48, 85 and so on.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + seed);
  return bytes;
}

std::FILE* OpenMemory(const std::string& bytes) {
  // fmemopen refuses a zero size; an empty stream is a stream at its end.
  if (bytes.empty()) return std::tmpfile();
  return ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
}

}  // namespace tavrel::test
