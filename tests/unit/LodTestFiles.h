// Files for the .LOD tests: a private temporary folder, whole-file reads and
// writes, and running the srecord tools on what the code writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel::test {

// A fresh folder below the temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries, sorted, one a line.
  std::string Listing() const { return Listing(path_); }
  static std::string Listing(const std::string& directory);

 private:
  std::string path_;
};

void WriteWholeFile(const std::string& path, const std::string& bytes);
std::string ReadWholeFile(const std::string& path);

// Runs a shell command line built by the test from its own paths; gives the
// exit status and puts stdout and stderr into output.
int RunCommand(const std::string& commandLine, std::string& output);

// One S3 record line (with its LF) of any length, checksum included.
std::string S3Record(std::uint32_t address, const std::vector<std::uint8_t>& data);
// Bytes that differ from their neighbours, so misplaced ones show.
std::vector<std::uint8_t> PatternBytes(std::size_t count, unsigned seed = 11);

// A read-only stream over bytes held in memory (they must outlive it).
std::FILE* OpenMemory(const std::string& bytes);

}  // namespace tavrel::test
