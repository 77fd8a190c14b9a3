// What start-up's look for unfinished writes costs with a history of 0 and
// of 100 000 records: once the first start kept its place, a start reads
// only what was appended since, so a year of history costs what none does.
// The first start after an upgrade (nothing kept yet) reads it all once.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/OpenHistoryWrites.h"
#include "app/StartupWarnings.h"
#include "history/HistoryRecord.h"

namespace {

// A private folder, gone with the benchmark.
class Folder {
 public:
  Folder() {
    std::string name = std::filesystem::temp_directory_path().string() + "/tavrel-bench-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// records lines as load commands write them: each write a first record and
// its end, across 12 modules, and one write of another module never ended.
std::string WriteHistory(const std::string& folder, long records) {
  const std::string path = folder + "/history.jsonl";
  std::ofstream out(path, std::ios::trunc);
  tavrel::HistoryRecord r;
  r.time = "2026-12-13T05:20:31Z";
  r.user = "operator";
  r.host = "bench";
  r.command = "load";
  r.modelCode = 1105;
  r.product = "XQV4051";
  r.serialNumber = "B001234";
  r.serialNumberAfter = "B001234";
  r.versionBefore = "2.3";
  r.file = tavrel::HistoryFileUse{"/opt/xqv900/firmware/XQV4051.LOD", 131072,
                                  std::string(64, 'a')};
  for (long i = 0; i < records; ++i) {
    const long write = i / 2;
    r.position = "MF/Slot-" + std::to_string(write % 12 + 1);
    r.writeId = "4242-1765600000-" + std::to_string(write);
    const bool first = i % 2 == 0;
    r.result = first ? tavrel::kHistoryWriting : "complete";
    r.versionAfter = first ? "" : "2.4";
    r.kept = first ? std::optional<tavrel::HistoryFileUse>(tavrel::HistoryFileUse{
                         "/var/lib/tavrel/ARCHIVE/B001234-Xy12Zq.LOD", 131072, std::nullopt})
                   : std::nullopt;
    out << tavrel::HistoryLine(r) << '\n';
  }
  r.position = "Exp-1/Slot-2";
  r.writeId = "4242-1765600000-open";
  r.result = tavrel::kHistoryWriting;
  out << tavrel::HistoryLine(r) << '\n';
  return path;
}

// A start after an earlier one: the place the earlier start got to is kept.
void BM_StartupScan(benchmark::State& state) {
  const Folder folder;
  const std::string path = WriteHistory(folder.Path(), state.range(0));
  tavrel::InterruptedWritesWarning(path);  // the earlier start
  for (auto _ : state) benchmark::DoNotOptimize(tavrel::InterruptedWritesWarning(path));
  state.counters["history_MB"] =
      static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartupScan)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first start with a history and nothing kept: every record is read
// once.
void BM_FirstStartupScan(benchmark::State& state) {
  const Folder folder;
  const std::string path = WriteHistory(folder.Path(), state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(tavrel::OpenWritesPath(path));
    state.ResumeTiming();
    benchmark::DoNotOptimize(tavrel::InterruptedWritesWarning(path));
  }
}
BENCHMARK(BM_FirstStartupScan)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
