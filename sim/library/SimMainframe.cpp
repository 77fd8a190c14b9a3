/*
 * Builds the simulated mainframe for a resource-manager session from the directory named by
 * TAVREL_SIM_DIR, keeping one SimModule per described module, keyed by its resource name.
 * FollowFaults compares the description file's stat stamp with the last one taken. When the file
 * has changed, it reloads it only to hand each existing module the faults listed under that
 * module's name. On a Vilk controller, listing and lookup go through the VISA configuration file,
 * read afresh each time, so only resources that file names and the mainframe holds can be found.
 */
#include "library/SimMainframe.h"

#include <sys/stat.h>

#include <algorithm>

#include "library/ResourceName.h"
#include "model/MainframeFile.h"
#include "model/VisaConfigFile.h"

namespace tavrel::sim {

std::unique_ptr<SimMainframe> SimMainframe::FromEnvironment(std::string& error) {
  auto directory = SimDirectory::FromEnvironment();
  if (!directory) {
    error = "TAVREL_SIM_DIR is not set; it names the directory of the simulated mainframe";
    return nullptr;
  }
  try {
    // Load throws DescriptionError for a description it cannot use; the exception's message
    // becomes the error text.
    Mainframe description = directory->Load();
    return std::make_unique<SimMainframe>(*directory, std::move(description));
  } catch (const DescriptionError& e) {
    error = e.what();
    return nullptr;
  }
}

SimMainframe::SimMainframe(SimDirectory directory, Mainframe description)
    : directory_(std::move(directory)), description_(std::move(description)) {
  // Taken after the description was loaded. FollowFaults reloads only when the file differs from
  // this stamp.
  stamp_ = Stamp();
  for (const ModuleDesc* m : description_.AllModules())
    modules_.push_back(std::make_unique<SimModule>(directory_, ResourceName(description_, *m), *m));
}

SimMainframe::FileStamp SimMainframe::Stamp() const {
  struct stat st {};
  // A failed stat gives a default stamp. Two failed stats compare equal, so a missing file
  // triggers no reload.
  if (::stat(directory_.MainframePath().c_str(), &st) != 0) return {};
  // A change in modification time, size or inode counts as a change, so a file replaced by rename
  // is caught even when its time and size match.
  return {static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
          static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
}

void SimMainframe::FollowFaults() {
  const FileStamp now = Stamp();
  if (now == stamp_) return;
  try {
    const Mainframe fresh = directory_.Load();
    for (const ModuleDesc* m : fresh.AllModules()) {
      const std::string name = ResourceName(fresh, *m);
      for (auto& module : modules_)
        if (module->ResourceName() == name) module->UseFaults(m->faults);
    }
    // The stamp advances only after a successful load, so a file that fails to load is tried again
    // at the next call.
    stamp_ = now;
  } catch (const DescriptionError&) {
    // Left as it was; read again at the next access.
  }
}

std::vector<std::string> SimMainframe::VisibleResources() const {
  std::vector<std::string> all;
  for (const auto& m : modules_) all.push_back(m->ResourceName());
  // Every other controller kind sees all modules, in description order.
  if (description_.controllerKind != ControllerKind::Vilk) return all;
  // The Vilk controller's VISA knows only what the resource manager wrote.
  std::vector<std::string> visible;
  const auto listed = ReadVisaConfig(directory_.VisaConfigPath(description_));
  // Without the configuration file, nothing is visible.
  if (!listed) return visible;
  for (const auto& name : *listed) {
    const auto parsed = ParseResourceName(name);
    if (!parsed) continue;
    const std::string canonical = parsed->Canonical();
    // A configured name is kept only when the mainframe has that module, and only once. "vxi0::24"
    // and "VXI0::24::INSTR" both count as VXI0::24::INSTR, and the file's order is kept.
    if (std::find(all.begin(), all.end(), canonical) != all.end() &&
        std::find(visible.begin(), visible.end(), canonical) == visible.end())
      visible.push_back(canonical);
  }
  return visible;
}

SimModule* SimMainframe::Find(const std::string& canonicalName) {
  if (description_.controllerKind == ControllerKind::Vilk) {
    // The configuration file is read on every lookup, so edits to it apply from the next call on.
    const auto visible = VisibleResources();
    if (std::find(visible.begin(), visible.end(), canonicalName) == visible.end()) return nullptr;
  }
  for (auto& m : modules_)
    if (m->ResourceName() == canonicalName) return m.get();
  return nullptr;
}

}  // namespace tavrel::sim
