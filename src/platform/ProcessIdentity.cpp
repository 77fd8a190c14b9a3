/*
 * Reads small /proc files to tell one run of a process from another: the boot id, the boot time
 * from /proc/stat, and a process's state and start ticks from /proc/PID/stat. ProcText and
 * Unsigned do the reading and parsing, so every reader returns an empty string or nullopt rather
 * than failing. ProcessStateOf falls back to a signal probe only when /proc itself cannot be read.
 */
#include "platform/ProcessIdentity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

// The start of a small file of /proc; empty when it cannot be read.
std::string ProcText(const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The cap is checked after each chunk, so the text may run up to 4096 bytes past 65536 before
    // reading stops.
    if (text.size() > 65536) break;
  }
  return text;
}

std::optional<std::uint64_t> Unsigned(std::string_view digits) {
  // Nineteen digits stay below 2^64 (twenty nines would not), so value cannot overflow.
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

std::string CurrentBootId() {
  std::string id = ProcText("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

std::optional<std::int64_t> BootTime() {
  const std::string stat = ProcText("/proc/stat");
  const std::size_t at = stat.find("\nbtime ");
  if (at == std::string::npos) return std::nullopt;
  // 7 is the length of "\nbtime ". For "...\nbtime 12345\n" the digits are "12345"; with no
  // closing newline, end is npos and substr takes the rest.
  const std::size_t from = at + 7;
  const std::size_t end = stat.find('\n', from);
  const auto value = Unsigned(std::string_view(stat).substr(from, end - from));
  if (!value) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

ProcessState ProcessStateOf(long pid) {
  ProcessState state;
  // Zero or negative would make kill below address a process group, not one process.
  if (pid <= 0) return state;
  const std::string stat = ProcText("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) {
    // Without /proc the signal test is all there is: alive, start unknown.
    if (::access("/proc/self/stat", R_OK) != 0 &&
        (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
      state.exists = state.running = true;
    return state;
  }
  state.exists = true;
  // The name in parentheses may hold blanks and parentheses: the fields
  // that count follow its last ')'.
  const std::size_t close = stat.rfind(')');
  // close + 2 skips ") " to reach field 3; a line ending there has no fields, leaving running
  // false.
  if (close == std::string::npos || close + 2 >= stat.size()) return state;
  std::string_view rest = std::string_view(stat).substr(close + 2);
  // Field 3 is the state; field 22 the start time.
  int field = 3;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view value = rest.substr(0, blank);
    // Z is a zombie; X and x are dead processes.
    if (field == 3) state.running = value != "Z" && value != "X" && value != "x";
    if (field == 22) {
      state.startTicks = Unsigned(value);
      break;
    }
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
    ++field;
  }
  return state;
}

std::optional<std::uint64_t> OwnStartTicks() { return ProcessStateOf(::getpid()).startTicks; }

long ClockTicksPerSecond() {
  const long ticks = ::sysconf(_SC_CLK_TCK);
  // Falls back to 100 when sysconf cannot report the value.
  return ticks > 0 ? ticks : 100;
}

}  // namespace tavrel
