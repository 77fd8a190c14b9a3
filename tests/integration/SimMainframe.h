// A simulated mainframe for one test: its own directory with mainframe.yaml
// and flash files, named by TAVREL_SIM_DIR while the object lives, and the
// paths of the simulator's library and tool and of the test VISA shim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempDir.h"

namespace tavrel::test {

std::string BuildDir();
std::string SimLibrary();   // libtavrel-vxisim.so
std::string SimTool();      // tavrel-sim
std::string ShimLibrary();  // libtavrel-visashim.so

// A firmware image as a module's flash holds it from its image base: a
// parameter block with the given fields and a range [base, base + size)
// whose last word makes the checksum come out right (or wrong, when asked).
struct ImageSpec {
  int major = 1;
  int minor = 0;
  std::uint16_t modelWord = 0;
  std::uint32_t serial = 0;
  std::uint16_t options = 0;
  std::uint32_t base = 0x4020000;
  std::uint32_t size = 0x100;
  bool goodChecksum = true;
};
std::vector<std::uint8_t> MakeImage(const ImageSpec& spec);
// The first bytes of an image as a .LOD body: S3 records of 16 bytes.
std::string S3Body(const std::vector<std::uint8_t>& bytes, std::uint32_t address);

class SimMainframe {
 public:
  explicit SimMainframe(const std::string& yaml);
  SimMainframe(const SimMainframe&) = delete;
  SimMainframe& operator=(const SimMainframe&) = delete;

  const std::string& Dir() const { return dir_.Path(); }
  std::string Path(const std::string& name) const { return dir_ / name; }
  void WriteFlash(int frame, int slot, const std::vector<std::uint8_t>& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // Runs tavrel-sim with the arguments and waits; its exit status.
  int Tool(const std::vector<std::string>& arguments) const { return RunTool(arguments); }
  static int RunTool(const std::vector<std::string>& arguments);
  // What tavrel-sim writes on its standard output for the arguments.
  static std::string ToolOutput(const std::vector<std::string>& arguments);

 private:
  TempDir dir_;
  ScopedEnv simDir_;
};

// A child process that holds a module's lock (tavrel-sim hold-lock) until
// the object goes.
class LockHolder {
 public:
  LockHolder(const std::string& simDir, const std::string& position);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Holding() const { return holding_; }

 private:
  int pid_ = -1;
  bool holding_ = false;
};

// Lines of a text file.
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace tavrel::test
