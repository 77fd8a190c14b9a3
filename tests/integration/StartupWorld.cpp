/*
 * Sets up one start-up of the application in a private temporary folder. Scoped environment
 * variables point the marker folder and settings file there, and the VISA library variable is held
 * unset for the world's lifetime. A settings map is written out as the settings file, and the
 * process works from the start folder until the destructor returns to the folder it came from. Set
 * rewrites the whole file, so the file always matches the map.
 */
#include "StartupWorld.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tavrel::test {

namespace {
// With the error_code overload, a failure gives an empty path instead of an exception.
std::string Cwd() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}
}  // namespace

// The members are built in declaration order, so dir_ exists before these initializers take paths
// inside it.
StartupWorld::StartupWorld()
    : markers_("XDG_RUNTIME_DIR", (dir_ / "run").c_str()),
      config_("TAVREL_CONFIG", (dir_ / "tavrel.conf").c_str()),
      visaLibrary_("TAVREL_VISA_LIBRARY", nullptr),
      previousDir_(Cwd()) {
  for (const char* sub : {"start", "run", "firmware"}) ::mkdir((dir_ / sub).c_str(), 0700);
  // Nothing is found unless a test says where: no VISA library, no support
  // library, a resource manager that does not exist.
  settings_["visa_library"] = dir_ / "no-visa.so";
  settings_["vxi_support_library"] = "";
  settings_["firmware_dir"] = FirmwareDir();
  settings_["resource_manager"] = (dir_ / "no-resman") + " +T";
  settings_["visa_config"] = dir_ / "visa.ini";
  // A history of its own: another test's write in hand is none of its
  // start-up's business.
  settings_["history_file"] = dir_ / "history.jsonl";
  WriteSettings();
  if (::chdir(StartDir().c_str()) != 0) ADD_FAILURE() << "cannot enter " << StartDir();
}

StartupWorld::~StartupWorld() {
  if (::chdir(previousDir_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previousDir_;
}

void StartupWorld::Set(const std::string& key, const std::string& value) {
  settings_[key] = value;
  WriteSettings();
}

void StartupWorld::WriteSettings() const {
  // Truncating and writing the whole map puts the keys in sorted order and drops no earlier
  // setting.
  std::ofstream out(dir_ / "tavrel.conf", std::ios::trunc);
  for (const auto& [key, value] : settings_) out << key << " = " << value << "\n";
}

std::string StartupWorld::WriteInStart(const std::string& relative, const std::string& text) const {
  const std::filesystem::path path = std::filesystem::path(StartDir()) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return path.string();
}

std::string StartupWorld::WriteScript(const std::string& name, const std::string& body) const {
  const std::string path = dir_.Write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0700);
  return path;
}

int CountLines(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  // A missing file reads no lines and gives 0, and a last line without a newline still counts.
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

}  // namespace tavrel::test
