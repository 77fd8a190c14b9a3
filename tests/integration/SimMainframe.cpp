/*
 * Test support for a simulated mainframe: paths to the simulator's library, tool and VISA shim
 * under the build directory, synthetic firmware images, and S3 text matching their bytes. A
 * SimMainframe writes its YAML into a temporary directory of its own and points TAVREL_SIM_DIR
 * there. Flash files are named frameF-slotS.flash inside that directory. The tool helpers spawn
 * tavrel-sim with the current environment, so the child sees the same TAVREL_SIM_DIR. A LockHolder
 * keeps a hold-lock child running until it is destroyed.
 */
#include "SimMainframe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tavrel::test {

// TAVREL_BUILD_DIR when it is set, otherwise the current directory.
std::string BuildDir() {
  const char* dir = std::getenv("TAVREL_BUILD_DIR");
  return dir != nullptr ? dir : ".";
}
std::string SimLibrary() { return BuildDir() + "/lib/libtavrel-vxisim.so"; }
std::string SimTool() { return BuildDir() + "/bin/tavrel-sim"; }
std::string ShimLibrary() { return BuildDir() + "/lib/libtavrel-visashim.so"; }

namespace {

// Writes the low `bytes` bytes of value, most significant first. For example, 0x4020000 with 4
// bytes gives 04 02 00 00.
void PutBigEndian(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    image[at + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

}  // namespace

std::vector<std::uint8_t> MakeImage(const ImageSpec& spec) {
  std::vector<std::uint8_t> image(spec.size);
  // Fills the image with a pattern of (i*7+3) mod 256, so the fields written afterwards stand out
  // from it: bytes 3, 10, 17, and so on.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  PutBigEndian(image, 0x0A, static_cast<std::uint32_t>(spec.minor), 1);
  PutBigEndian(image, 0x0B, static_cast<std::uint32_t>(spec.major), 1);
  PutBigEndian(image, 0x18, spec.base, 4);
  PutBigEndian(image, 0x1C, spec.base + spec.size, 4);
  PutBigEndian(image, 0x22, spec.modelWord, 2);
  PutBigEndian(image, 0x36, spec.serial, 4);
  // The result is truncated to 16 bits and written into 4 bytes, so the top two bytes are zero.
  // With serial 0 and options 0 it stores 00 00 FF FB at 0x3A.
  const std::uint16_t check = static_cast<std::uint16_t>(0xFFFB - (spec.serial >> 16) -
                                                         (spec.serial & 0xFFFF) - spec.options);
  PutBigEndian(image, 0x3A, check, 4);
  PutBigEndian(image, 0x3E, spec.options, 2);
  // A 16-bit sum of big-endian words over everything except the last word. That sum is then stored
  // in the last word, and is one too high when goodChecksum is false.
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i + 2 < image.size(); i += 2)
    sum = static_cast<std::uint16_t>(sum + ((image[i] << 8) | image[i + 1]));
  if (!spec.goodChecksum) sum = static_cast<std::uint16_t>(sum + 1);
  PutBigEndian(image, image.size() - 2, sum, 2);
  return image;
}

// Each record is "S3", then the count n+5 (4 address bytes, n data bytes and 1 checksum byte), the
// 8-digit address, the data, and the ones' complement of the low byte of the sum of count, address
// bytes and data. A full record has count 15 in hex, and the last record may be shorter.
std::string S3Body(const std::vector<std::uint8_t>& bytes, std::uint32_t address) {
  std::string out;
  char field[8];
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    const std::size_t n = std::min<std::size_t>(16, bytes.size() - at);
    const std::uint32_t a = address + static_cast<std::uint32_t>(at);
    unsigned sum = static_cast<unsigned>(n + 5) + (a >> 24) + ((a >> 16) & 0xFF) +
                   ((a >> 8) & 0xFF) + (a & 0xFF);
    std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(n + 5));
    out += "S3";
    out += field;
    char addr[16];
    std::snprintf(addr, sizeof addr, "%08X", a);
    out += addr;
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(field, sizeof field, "%02X", bytes[at + i]);
      out += field;
      sum += bytes[at + i];
    }
    std::snprintf(field, sizeof field, "%02X", ~sum & 0xFF);
    out += field;
    out += "\n";
  }
  return out;
}

// dir_ is created before simDir_, and the body sets the variable after both members exist.
SimMainframe::SimMainframe(const std::string& yaml) : simDir_("TAVREL_SIM_DIR", nullptr) {
  dir_.Write("mainframe.yaml", yaml);
  ::setenv("TAVREL_SIM_DIR", dir_.Path().c_str(), 1);
}

// trunc replaces any earlier contents for that frame and slot.
void SimMainframe::WriteFlash(int frame, int slot, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(dir_ / ("frame" + std::to_string(frame) + "-slot" + std::to_string(slot) +
                            ".flash"),
                    std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string SimMainframe::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns -1 when the spawn fails or the child does not exit normally, for example when it is
// killed by a signal.
int SimMainframe::RunTool(const std::vector<std::string>& arguments) {
  std::vector<std::string> args{SimTool()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be the tool's full path from SimTool().
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child's stdout goes to the pipe's write end. The parent closes its own copy so that read
// reaches end of file when the child exits. A failed pipe gives an empty string.
std::string SimMainframe::ToolOutput(const std::vector<std::string>& arguments) {
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args{SimTool()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; started && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (started) ::waitpid(pid, nullptr, 0);
  return text;
}

// Blocks until the child writes its first line or closes its output. holding_ is true only when
// that line begins with "holding". If the spawn fails, pid_ stays -1 and nothing is read.
LockHolder::LockHolder(const std::string& simDir, const std::string& position) {
  int out[2];
  if (::pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args{SimTool(), "hold-lock", simDir, position};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // It says "holding <resource>" once the lock is taken.
  std::string said;
  char c = 0;
  while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') said += c;
  ::close(out[0]);
  holding_ = said.rfind("holding", 0) == 0;
}

// SIGTERM ends the hold-lock child. waitpid then reaps it so no zombie is left.
LockHolder::~LockHolder() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

// An unreadable or missing file gives an empty vector.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tavrel::test
