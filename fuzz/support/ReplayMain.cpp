// Runs a fuzz target's entry point over files, without libFuzzer: every file
// named, and every file of every folder named (sorted, not recursive). The
// normal test run uses it on the seed corpus and the kept findings, so each
// stays mended. A target that finds a fault aborts, which fails the test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

int RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%s:", path.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // The messages the input raised, so a log shows which way each one went.
  for (const unsigned code : tavrel::fuzz::ShownCodes()) std::printf(" %u", code);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  std::size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(arg, error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        failures += RunFile(file);
        ++runs;
      }
    } else if (std::filesystem::exists(arg, error)) {
      failures += RunFile(arg);
      ++runs;
    }
    // A folder that does not exist yet (no findings kept) is no input.
  }
  std::printf("%zu inputs replayed\n", runs);
  return failures == 0 ? 0 : 1;
}
