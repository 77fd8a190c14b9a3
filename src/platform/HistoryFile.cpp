#include "platform/HistoryFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/ProcessIdentity.h"
#include "platform/Settings.h"
#include "platform/UniqueFd.h"
#include "platform/UserAndHost.h"

namespace tavrel {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

// mkdir -p of the folder that holds path.
bool MakeParentFolders(const std::string& path, std::string& error) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = folder + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string HistoryFilePath(const Settings& settings) {
  if (!settings.historyFile.empty()) return settings.historyFile;
  // The base directory specification ignores a relative XDG_STATE_HOME.
  const std::string state = Environment("XDG_STATE_HOME");
  if (!state.empty() && state.front() == '/') return state + "/tavrel/history.jsonl";
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + "/.local/state/tavrel/history.jsonl";
}

bool AppendHistoryLine(const std::string& path, const std::string& line, std::string& error) {
  if (path.empty()) {
    error = "no history file: neither history_file, XDG_STATE_HOME nor HOME is set";
    return false;
  }
  if (!MakeParentFolders(path, error)) return false;
  // Only a regular file of its own: a link at its path could send a root run's
  // records into another file, and a FIFO would hold the run up for ever.
  const UniqueFd file(::open(path.c_str(),
                             O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
                             0600));
  if (!file) {
    // ENXIO: a FIFO with no reader.
    error = path + ": " +
            (errno == ELOOP   ? std::string("a symbolic link, not written to")
             : errno == ENXIO ? std::string("not a regular file, not written to")
                              : std::string(std::strerror(errno)));
    return false;
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file, not written to";
    return false;
  }
  const std::string text = line + "\n";
  ssize_t written = -1;
  do {
    written = ::write(file.get(), text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // A second write could land after another run's line; a short write is
  // reported rather than finished, and what it wrote goes again, so that the
  // next record does not end up glued to half a line.
  if (static_cast<std::size_t>(written) != text.size()) {
    if (written > 0) {
      struct stat now;
      if (::fstat(file.get(), &now) == 0 && now.st_size >= written)
        (void)::ftruncate(file.get(), now.st_size - written);
    }
    error = path + ": only part of the record was written";
    return false;
  }
  if (::fsync(file.get()) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string ReadHistoryLines(const std::string& path,
                             const std::function<void(const std::string& line)>& take,
                             bool& missing) {
  missing = false;
  // O_NONBLOCK: a FIFO in its place must not hold the reader up.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) {
    missing = errno == ENOENT;
    return std::strerror(errno);
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file";
  std::string pending;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        take(pending);
        pending.clear();
      } else {
        pending += buffer[i];
      }
    }
  }
  if (!pending.empty()) take(pending);
  return {};
}

std::string NewHistoryWriteId(int n) {
  return std::to_string(::getpid()) + "-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
}

HistoryWriter ThisHistoryWriter(std::string host, std::string writeId) {
  return {std::move(host), std::move(writeId), CurrentBootId(), OwnStartTicks()};
}

namespace {

// The process id and the time (seconds since the epoch) at the start of a
// write id; false when it has no such parts.
bool WriteIdParts(const std::string& writeId, long& pid, std::optional<std::int64_t>& time) {
  const std::size_t dash = writeId.find('-');
  if (dash == 0 || dash == std::string::npos) return false;
  pid = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (writeId[i] < '0' || writeId[i] > '9' || pid > 4194304) return false;
    pid = pid * 10 + (writeId[i] - '0');
  }
  const std::size_t next = writeId.find('-', dash + 1);
  std::int64_t seconds = 0;
  bool digits = next != dash + 1 && dash + 1 < writeId.size();
  for (std::size_t i = dash + 1; digits && i < next && i < writeId.size(); ++i) {
    digits = writeId[i] >= '0' && writeId[i] <= '9' && seconds < (std::int64_t{1} << 40);
    if (digits) seconds = seconds * 10 + (writeId[i] - '0');
  }
  if (digits) time = seconds;
  return pid > 0;
}

}  // namespace

bool HistoryWriteInHand(const HistoryWriter& writer) {
  if (writer.host != HostName()) return false;
  long pid = 0;
  std::optional<std::int64_t> began;
  if (!WriteIdParts(writer.writeId, pid, began)) return false;
  const std::optional<std::int64_t> booted = BootTime();
  if (!writer.bootId.empty()) {
    // Of another boot, or of one that cannot be told now: nobody writes it.
    if (writer.bootId != CurrentBootId()) return false;
  } else if (began && booted && *began + 2 < *booted) {
    return false;  // begun before the system last started
  }
  const ProcessState process = ProcessStateOf(pid);
  if (!process.exists || !process.running) return false;
  if (writer.processStart) return process.startTicks && *process.startTicks == *writer.processStart;
  // An older record: a process that started after the write began is
  // another program with the same id.
  if (began && booted && process.startTicks) {
    const auto ticks = static_cast<std::uint64_t>(ClockTicksPerSecond());
    const std::int64_t started = *booted + static_cast<std::int64_t>(*process.startTicks / ticks);
    if (started > *began + 2) return false;
  }
  return true;
}

}  // namespace tavrel
