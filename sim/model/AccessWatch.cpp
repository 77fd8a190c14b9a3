/*
 * Turns a module's AccessWatch into files beside the mainframe. After each counted access it
 * rewrites that kind's count file. At the chosen viWrite or viRead, it creates a pause file naming
 * the access and blocks until a test deletes the file or a minute passes. File names come from
 * frame and slot, so each module has its own set. Every file is written through a temporary name
 * and a rename, so readers never see part of the text.
 */
#include "model/AccessWatch.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tavrel::sim {
namespace {

std::string ModuleFile(const std::string& directory, const ModuleDesc& module, const std::string& suffix) {
  // Frame 1, slot 4 and suffix "reads" give "<directory>/frame1-slot4.reads".
  return directory + "/frame" + std::to_string(module.frame) + "-slot" + std::to_string(module.slot) + "." +
         suffix;
}

// Written whole under another name first: a reader never sees half of it.
void WriteWhole(const std::string& path, const std::string& text) {
  // On POSIX, rename replaces an existing target in one step, so a reader sees either the old
  // count or the new one.
  const std::string part = path + ".new";
  std::ofstream(part, std::ios::trunc) << text;
  ::rename(part.c_str(), path.c_str());
}

}  // namespace

std::string AccessCountPath(const std::string& directory, const ModuleDesc& module, const char* kind) {
  return ModuleFile(directory, module, kind);
}

std::string PausePath(const std::string& directory, const ModuleDesc& module) {
  return ModuleFile(directory, module, "paused");
}

void WatchAccess(const ModuleDesc& module, const std::string& directory, const AccessFault& fault,
                 std::uint32_t count) {
  const AccessWatch& watch = module.faults.watch;
  // An all-default watch returns here, so unwatched modules do no file I/O.
  if (watch == AccessWatch{}) return;
  // The kind is found by the fault's address, so fault must refer to the module's own member, not
  // a copy; any other object counts as "registers".
  const bool write = &fault == &module.faults.write;
  const bool read = &fault == &module.faults.read;
  const char* kind = write ? "writes" : read ? "reads" : "registers";
  if (watch.count) WriteWhole(AccessCountPath(directory, module, kind), std::to_string(count) + "\n");
  // Register accesses never pause. A read or write pauses only when its count equals the
  // configured number exactly: pauseWrite 7 stops write 7 alone.
  if (!((write && watch.pauseWrite == count) || (read && watch.pauseRead == count))) return;
  const std::string path = PausePath(directory, module);
  WriteWhole(path, std::string(write ? "write " : "read ") + std::to_string(count) + "\n");
  // The one-minute limit keeps the caller from hanging forever when a test never removes the file.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (::access(path.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace tavrel::sim
