// How fast a whole .LOD body is checked before loading, beside srecord's
// srec_info reading the same file, and how much memory each needs as the
// body grows. Bodies are made with srec_cat at run time in a private folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ScriptedPort.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/StdioFile.h"
#include "platform/TempFiles.h"

namespace {

using tavrel::OpenFile;
using tavrel::UniqueFile;
using tavrel::ValidateLodBody;

// Bodies of about 64 and 128 MB of record text (32 data bytes per record).
constexpr long kMegabytes[] = {64, 128};

// Owns one private folder and the bodies generated in it, one per size asked for; Files() holds
// the only instance, so every benchmark shares them.
class BodyFiles {
 public:
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy;
  // without a folder nothing can be measured, so the process exits.
  BodyFiles() {
    std::string pattern = tavrel::GetTempDirectory() + "/tavrel-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = name.data();
  }
  ~BodyFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The body of about megabytes MB, made on first use.
  const std::string& Body(long megabytes) {
    // A size already generated returns its stored path, so srec_cat runs at most once per size in
    // a process.
    auto it = paths_.find(megabytes);
    if (it != paths_.end()) return it->second;
    const std::string path = dir_ + "/body" + std::to_string(megabytes) + ".s3";
    // 78 characters and a LF carry 32 bytes.
    const unsigned long dataBytes = static_cast<unsigned long>(megabytes) * 1024 * 1024 / 79 * 32;
    char command[512];
    // The range runs from 0x4200000 to 0x4200000 plus dataBytes, filled with the five repeated
    // bytes, written with four-byte addresses; the path is single-quoted for the shell.
    std::snprintf(command, sizeof command,
                  "srec_cat -generate 0x4200000 0x%lX -repeat-data 0x12 0x34 0x56 0x78 0x9A "
                  "-o '%s' -address-length=4 -disable=data-count "
                  "-execution-start-address=0x4200000",
                  0x4200000ul + dataBytes, path.c_str());
    // A nonzero status, such as the shell not finding srec_cat, ends the whole run.
    if (std::system(command) != 0) {
      std::fprintf(stderr, "srec_cat failed: %s\n", command);
      std::exit(1);
    }
    // std::map nodes never move, so the returned reference stays valid across later calls for
    // other sizes.
    return paths_.emplace(megabytes, path).first->second;
  }

 private:
  std::string dir_;
  std::map<long, std::string> paths_;
};

BodyFiles& Files() {
  static BodyFiles files;
  return files;
}

std::int64_t FileSize(const std::string& path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

// The file is opened anew on each call, so every timed iteration includes the open; a file that
// will not open counts as not valid.
bool Validate(const std::string& path) {
  UniqueFile file = OpenFile(path, "rb");
  return file && ValidateLodBody(file.get());
}

void BM_ValidateLodBody(benchmark::State& state) {
  const std::string& path = Files().Body(state.range(0));
  tavrel::test::ScriptedPort port;  // any message would land here
  for (auto _ : state) {
    // A body that fails stops the loop and marks the run instead of timing a broken input.
    if (!Validate(path)) {
      state.SkipWithError("the body did not validate");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_SrecInfo(benchmark::State& state) {
  const std::string& path = Files().Body(state.range(0));
  // Through the shell, so each iteration also pays for starting a shell and srec_info.
  const std::string command = "srec_info '" + path + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("srec_info failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

// Peak resident memory of a child that does the work alone, in kB.
template <typename Work>
long ChildMaxRssKb(Work work) {
  // The child ends with _exit so it runs no static destructors: a normal exit would run ~BodyFiles
  // and delete the folder the parent still uses.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  // -1 when fork fails, the wait does not return this child, or the child did not exit normally
  // with status 0.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

void BM_MaxRss(benchmark::State& state) {
  const std::string& path = Files().Body(state.range(0));
  long validateKb = 0;
  long srecInfoKb = 0;
  for (auto _ : state) {
    validateKb = ChildMaxRssKb([&path] {
      tavrel::test::ScriptedPort port;
      return Validate(path);
    });
    srecInfoKb = ChildMaxRssKb([&path] {
      // If exec succeeds srec_info's own status decides; the false below is reached only when exec
      // fails.
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
      ::execlp("srec_info", "srec_info", path.c_str(), static_cast<char*>(nullptr));
      return false;
    });
  }
  if (validateKb < 0 || srecInfoKb < 0) state.SkipWithError("a child failed");
  state.counters["file_MB"] = static_cast<double>(FileSize(path)) / (1024.0 * 1024.0);
  state.counters["validate_maxrss_kB"] = static_cast<double>(validateKb);
  state.counters["srec_info_maxrss_kB"] = static_cast<double>(srecInfoKb);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long mb : kMegabytes) b->Arg(mb);
}

// Real time, since srec_info runs in a child process whose CPU time this process would not count.
BENCHMARK(BM_ValidateLodBody)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecInfo)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
// One iteration: only the last pair of children's peaks would be kept anyway.
BENCHMARK(BM_MaxRss)->Apply(Sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
