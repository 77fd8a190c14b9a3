/*
 * Maps a simulation directory onto the paths of its files and moves the mainframe description in
 * and out. Update is the route for changes: it takes the exclusive directory lock, loads, applies
 * the change and saves. Save writes a temporary file and renames it over mainframe.yaml, so
 * readers see either the old file or the new one whole.
 */
#include "model/SimDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "model/LockFile.h"
#include "model/MainframeFile.h"

namespace tavrel::sim {

SimDirectory::SimDirectory(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::optional<SimDirectory> SimDirectory::FromEnvironment() {
  const char* dir = std::getenv("TAVREL_SIM_DIR");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  return SimDirectory(dir);
}

std::string SimDirectory::MainframePath() const { return path_ + "/mainframe.yaml"; }

std::string SimDirectory::FlashPath(const ModuleDesc& module) const {
  return path_ + "/" + (module.flashFile.empty() ? DefaultFlashFile(module.frame, module.slot) : module.flashFile);
}

std::string SimDirectory::LockPath(const std::string& resourceName) const {
  std::string name;
  // Colons become dashes, so VXI0::0::INSTR gives VXI0--0--INSTR.lock; the locks directory is
  // created on each call and mkdir's result is ignored.
  for (char c : resourceName) name += (c == ':' ? '-' : c);
  ::mkdir((path_ + "/locks").c_str(), 0755);
  return path_ + "/locks/" + name + ".lock";
}

std::string SimDirectory::VisaConfigPath(const Mainframe& mainframe) const {
  if (!mainframe.visaConfig.empty() && mainframe.visaConfig[0] == '/') return mainframe.visaConfig;
  return path_ + "/" + mainframe.visaConfig;
}

Flash SimDirectory::FlashOf(const ModuleDesc& module) const {
  return Flash(FlashPath(module), ImageBase(module), module.HasFlash() ? module.flashSize : 0);
}

Mainframe SimDirectory::Load() const { return ReadMainframeFile(MainframePath()); }

void SimDirectory::Save(const Mainframe& mainframe) const {
  const std::string text = FormatMainframe(mainframe);
  // The pid in the temporary name keeps concurrent writers from sharing one file.
  const std::string temp = MainframePath() + ".new." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      throw DescriptionError(temp + ": cannot be written");
    }
  }
  if (std::rename(temp.c_str(), MainframePath().c_str()) != 0) {
    std::remove(temp.c_str());
    throw DescriptionError(MainframePath() + ": cannot be replaced");
  }
}

void SimDirectory::Update(const std::function<void(Mainframe&)>& change) const {
  LockFile guard(path_ + "/.mainframe.lock");
  guard.Lock(LockFile::Kind::Exclusive);
  Mainframe mainframe = Load();
  // If change throws, Save is not reached and mainframe.yaml stays as it was.
  change(mainframe);
  Save(mainframe);
}

}  // namespace tavrel::sim
