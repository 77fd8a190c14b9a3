/*
 * Registers the updates and update subcommands with CLI11 and checks their command line before any
 * module is touched. AddUpdateCommands writes parsed values straight into CliOptions: the shared
 * folder choices into its update request, each -m into its modules list, and --verify or
 * --no-verify into its verify flag. It also pairs each subcommand with its Command, so the caller
 * can tell which one was parsed. UpdateCommandError runs after parsing and reads only those
 * options and the file system.
 */
#include "cli/UpdateArguments.h"

#include <sys/stat.h>

#include <set>

#include "cli/PositionArgument.h"

namespace tavrel::cli {

namespace {

// True only when stat succeeds and the path is a directory; a missing path and a plain file both
// give false.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both subcommands get these, so updates reports on the same folders and downgrade choice that
// update would act on.
void AddFolders(CLI::App& command, UpdateRequest& request) {
  command.add_option("--image-dir", request.imageDir,
                     "Folder of the modules' default images (default: the firmware folder)");
  command.add_flag("--allow-downgrade", request.allowDowngrade,
                   "Load the image also into a module that runs a later version");
}

}  // namespace

void AddUpdateCommands(CLI::App& app, CliOptions& o,
                       std::vector<std::pair<CLI::App*, Command>>& commands) {
  CLI::App* updates = app.add_subcommand(
      "updates", "List what update would do to each module; exit status 1 when some module needs it");
  AddFolders(*updates, o.update);
  commands.emplace_back(updates, Command::Updates);

  CLI::App* update = app.add_subcommand(
      "update", "Archive and load the default image into each chosen module that runs an older version");
  // Each -m is appended to o.modules as soon as it is parsed, and TakeAll keeps every occurrence;
  // the text is checked later, in UpdateCommandError.
  update
      ->add_option_function<std::string>(
          "-m,--module", [&o](const std::string& pos) { o.modules.push_back({pos}); },
          "Position of a module of the upper list: 3, MF/Slot-3, Exp-1/Slot-5")
      ->trigger_on_parse()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  update->add_flag("--all", o.update.all, "Every module of the upper list");
  AddFolders(*update, o.update);
  update->add_option("--archive-dir", o.update.archiveDir,
                     "Folder of the archives (default: ARCHIVE below the start folder)");
  // An update always reads back what it wrote unless told not to.
  update->add_flag_callback("--verify", [&o] { o.verify = true; },
                            "Read each module's image back after writing it and compare it byte "
                            "for byte (the default)")
      ->trigger_on_parse();
  // Both flags act on parse, so the last one given wins; with neither, o.verify keeps its prior
  // value.
  update->add_flag_callback("--no-verify", [&o] { o.verify = false; }, "Do not read back")
      ->trigger_on_parse();
  commands.emplace_back(update, Command::Update);
}

std::string UpdateCommandError(const CliOptions& o) {
  const UpdateRequest& u = o.update;
  if (!u.imageDir.empty() && !IsDirectory(u.imageDir))
    return "--image-dir " + u.imageDir + ": no such folder";
  // updates has no archive folder or module list, so its checks end with the image folder.
  if (o.command == Command::Updates) return {};
  if (!u.archiveDir.empty() && !IsDirectory(u.archiveDir))
    return "--archive-dir " + u.archiveDir + ": no such folder";
  // Fails both when --all comes with -m and when neither is given: all=false with no modules gives
  // false == false.
  if (u.all == !o.modules.empty()) return "update takes either -m POS ... or --all";
  std::set<std::string> seen;
  for (const ModuleRequest& m : o.modules) {
    if (!ParsePosition(m.position))
      return "position " + m.position + " is not a position (3, MF/Slot-3, Exp-1/Slot-5)";
    // Duplicates are compared as the text given, not as parsed positions.
    if (!seen.insert(m.position).second) return "position " + m.position + " given twice";
  }
  return {};
}

}  // namespace tavrel::cli
