/*
 * Parses the tavrel-cli command line with CLI11 into CliOptions, then checks it the way the
 * dialogs' OK buttons would, before any module is touched. ParseCommandLine gives each command a
 * subcommand, and the program-wide options fall through from each one. ModuleGroups builds the -m
 * POS groups in order while parsing goes on. After parsing, the level, start folder, access-code
 * level, limit, per-command and trust checks run in that order. Any mistake is thrown as
 * UsageError, caught once, printed on stderr and returned as kExitUsage. Help and version go
 * through CLI11's own exit, and nullopt tells the caller to run the command.
 */
#include "cli/CliArguments.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <limits>
#include <set>

#include "cli/ExitStatus.h"
#include "cli/PositionArgument.h"
#include "cli/Terminal.h"
#include "cli/TrustArguments.h"
#include "cli/UpdateArguments.h"
#include "lodfile/FileHeader.h"
#include "lodfile/OptionWordText.h"
#include "lodfile/VersionText.h"
#include "forms/BuildLodForm.h"
#include "forms/SerialNumberParse.h"
#include "forms/SerialOptionForm.h"
#include "platform/FileIdentity.h"
#include "platform/Settings.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"
#include "values/EscapedText.h"

namespace tavrel::cli {

namespace {

constexpr const char* kLevelHelp = "standard, service, manufacturing or engineering";
constexpr const char* kQuietHelp =
    "Print only error messages, warnings, lists and the power-cycle reminder of the Vilk "
    "controller";

// A mistake on the command line: said on stderr, nothing is done.
struct UsageError {
  std::string text;
};

// Throws instead of returning, so a check nested at any depth ends parsing. Only ParseCommandLine
// catches UsageError.
[[noreturn]] void Fail(const std::string& text) { throw UsageError{text}; }

// A dialog's message on one line, without the dialog's "Reenter the value."
std::string DialogText(unsigned code) {
  std::string text;
  // Line breaks become spaces, and a space after a space is dropped: "A\r\nB" gives "A B", since
  // the \r turns into a space and the \n's space is then skipped.
  for (char c : LoadString(code)) {
    if (c == '\r' || c == '\n') c = ' ';
    if (c == ' ' && !text.empty() && text.back() == ' ') continue;
    text += c;
  }
  // The suffix is cut only when the text ends with exactly these characters. The size test keeps
  // the tail comparison inside a shorter text.
  const std::string reenter = " Reenter the value.";
  if (text.size() >= reenter.size() &&
      text.compare(text.size() - reenter.size(), reenter.size(), reenter) == 0)
    text.resize(text.size() - reenter.size());
  return text;
}

// A failing stat (no such path, no permission) counts as not a folder.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a.lod" gives ".", "/a.lod" gives "/", and "x/y/a.lod" gives "x/y".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Files that an open dialog would accept: they must exist.
void CheckFileToRead(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file passes both tests.
  if (::stat(path.c_str(), &st) != 0) Fail(EscapedText(path) + ": no such file");
  // A FIFO or a device would never end, a folder is no firmware.
  if (!S_ISREG(st.st_mode)) Fail(EscapedText(path) + ": not a regular file");
}

// Files that a save dialog would accept: the folder must exist.
void CheckFileToWrite(const std::string& path) {
  // A trailing slash, or a path that already names a folder, cannot be a file to create. An
  // existing file passes this test.
  if (path.empty() || path.back() == '/' || IsDirectory(path))
    Fail(EscapedText(path) + ": not a file name");
  // Only the parent folder must exist; whether the file itself exists is not looked at here.
  if (!IsDirectory(DirectoryOf(path)))
    Fail(EscapedText(path) + ": no such folder " + EscapedText(DirectoryOf(path)));
}

// The answers that follow each -m, in command-line order.
class ModuleGroups {
 public:
  // Keeps a reference to the options' module list, so the callbacks fill it during the parse; the
  // list must outlive the parse.
  explicit ModuleGroups(std::vector<ModuleRequest>& modules) : modules_(modules) {}

  // The three flags choose which of -f, -a, and --serial with --options the command takes. -m is
  // always present and required.
  void AddOptions(CLI::App& command, bool file, bool archive, bool serial) {
    // trigger_on_parse runs each -m callback where it stands on the command line, so a following
    // -f or -a is attached to that group. TakeAll keeps every repeat instead of only the last.
    command
        .add_option_function<std::string>(
            "-m,--module", [this](const std::string& pos) { modules_.push_back({pos}); },
            "Position of a module of the upper list: 3, MF/Slot-3, Exp-1/Slot-5")
        ->type_name("POS")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->required();
    if (archive) Attach(command, "-a,--archive", "-a", &ModuleRequest::archive,
                        "Archive file to write for the module before it", "ARCHIVE");
    if (file)
      Attach(command, "-f,--file", "-f", &ModuleRequest::file, FileHelp(command.get_name()), "FILE");
    if (serial) {
      Attach(command, "--serial", "--serial", &ModuleRequest::serial,
             "Serial number for the module before it (B001234, AB01234)", "TEXT");
      Attach(command, "--options", "--options", &ModuleRequest::options,
             "Option word for the module before it: decimal, or X and hexadecimal digits", "WORD");
    }
  }

  const std::string& Error() const { return error_; }

 private:
  // The help text follows the command: for archive and restore the file is an archive, for every
  // other command a firmware file.
  static std::string FileHelp(const std::string& command) {
    if (command == "archive") return "Archive file to write for the module before it";
    if (command == "restore") return "Archive file to restore into the module before it";
    return "Firmware file (.LOD) to load into the module before it";
  }

  // One helper serves -a, -f, --serial and --options. The pointer to member names which optional
  // of the latest group the value fills.
  void Attach(CLI::App& command, const std::string& names, const std::string& shown,
              std::optional<std::string> ModuleRequest::*field, const std::string& help,
              const std::string& valueName) {
    command
        .add_option_function<std::string>(
            names,
            [this, shown, field](const std::string& value) {
              // Only the first mistake is kept, so the message names the earliest one on the line.
              if (!error_.empty()) return;
              // "-f x.lod -m 3" gives "-f x.lod comes before any -m POS".
              if (modules_.empty()) {
                error_ = shown + " " + value + " comes before any -m POS";
              } else if (modules_.back().*field) {
                error_ = shown + " given twice for " + modules_.back().position;
              } else {
                modules_.back().*field = value;
              }
            },
            help)
        ->type_name(valueName)
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  std::vector<ModuleRequest>& modules_;
  std::string error_;
};

// Checks each module group in turn. The first failing test ends the parse, so later groups are not
// looked at.
void CheckModules(const CliOptions& o) {
  std::set<std::string> seen;
  for (const ModuleRequest& m : o.modules) {
    if (!ParsePosition(m.position))
      Fail("position " + m.position + " is not a position (3, MF/Slot-3, Exp-1/Slot-5)");
    // Positions are compared as typed text.
    if (!seen.insert(m.position).second) Fail("position " + m.position + " given twice");
    // Which files each command needs: load and restore read -f, archive writes -f, archive-load
    // writes -a and reads -f. The other commands need no file.
    switch (o.command) {
      case Command::Load:
      case Command::Restore:
        if (!m.file) Fail(m.position + ": -f FILE missing");
        CheckFileToRead(*m.file);
        break;
      case Command::Archive:
        if (!m.file) Fail(m.position + ": -f FILE missing");
        CheckFileToWrite(*m.file);
        break;
      case Command::ArchiveLoad:
        if (!m.archive) Fail(m.position + ": -a ARCHIVE missing");
        if (!m.file) Fail(m.position + ": -f FILE missing");
        CheckFileToWrite(*m.archive);
        CheckFileToRead(*m.file);
        break;
      default:
        break;
    }
    // The serial-number dialog takes only what can enable its OK button.
    if (m.serial && !SerialTextLooksValid(*m.serial, o.level))
      Fail(m.position + ": --serial " + *m.serial +
           " is not a serial number (a letter or two, then digits, 7 characters)");
    // What the dialog's OK would refuse (a value of 0 among it) is refused
    // here with the dialog's own message, before any module is touched.
    if (m.serial && !m.serial->empty()) {
      // Letters are made capitals before reading; the message still quotes the value as typed.
      std::string upper = *m.serial;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::uint32_t value = 0;
      // A nonzero result is a string-table message id, which DialogText turns into one line.
      if (const unsigned code = ReadSerialNumber(upper, value); code != 0)
        Fail(m.position + ": --serial " + *m.serial + ": " + DialogText(code));
    }
    if (m.options && !OptionTextLooksValid(*m.options))
      Fail(m.position + ": --options " + *m.options +
           " is not an option word (decimal, or X and hexadecimal digits)");
    // A word above 16 bits, refused by the dialog's OK, is refused here.
    std::uint16_t word = 0;
    // The word read here is not kept: only the result code matters.
    if (m.options)
      if (const unsigned code = ReadOptionWord(*m.options, word); code != 0)
        Fail(m.position + ": --options " + *m.options + ": " + DialogText(code));
    // Level 0 is standard. This test comes after the format tests, so a malformed value is
    // reported first.
    if ((m.serial || m.options) && o.level == 0)
      Fail(m.position + ": --serial and --options need --level service, manufacturing or "
                        "engineering");
  }
}

// An archive written by the run must not overwrite another archive of the
// run or a firmware file it still reads.
void CheckArchivesAreDistinct(const CliOptions& o) {
  // Only archive and archive-load write archives. For archive the archive is the -f file, for
  // archive-load it is the -a file.
  if (o.command != Command::Archive && o.command != Command::ArchiveLoad) return;
  std::vector<std::string> archives;
  std::vector<std::string> firmware;
  for (const ModuleRequest& m : o.modules) {
    const std::optional<std::string>& archive =
        o.command == Command::Archive ? m.file : m.archive;
    if (archive) archives.push_back(*archive);
    if (o.command == Command::ArchiveLoad && m.file) firmware.push_back(*m.file);
  }
  // Each pair of archives is compared once (j below i), and each archive is compared against every
  // firmware file that archive-load reads.
  for (std::size_t i = 0; i < archives.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j)
      if (IsSameFile(archives[i], archives[j]))
        Fail(archives[i] + ": the same archive file for two modules");
    for (const std::string& f : firmware)
      if (IsSameFile(archives[i], f))
        Fail(archives[i] + ": the archive file would overwrite the firmware file " + f);
  }
}

// A text that goes into a line of the .LOD header must read back as typed,
// as the dialog's OK checks (the text itself is not repeated: it may hold
// the control character).
void CheckHeaderText(const std::string& option, const std::string& key, const std::string& text) {
  // A control character is reported with its own message before HeaderLineProblem judges the line
  // for its key. A code of 0 means the text is accepted.
  const unsigned code =
      HasControlCharacter(text) ? static_cast<unsigned>(kErrHeaderControlCharacter) : HeaderLineProblem(key, text);
  if (code != 0) Fail(option + ": " + DialogText(code));
}

// Also moves the raw --option-bit words into b.optionBits, so it must run only once per parse.
void CheckBuildRequest(BuildLodRequest& b, const std::vector<std::string>& bits) {
  // What the build dialog's edits would hold: nothing empty, and no more
  // than the version edit takes.
  const std::pair<const char*, const std::string*> values[] = {
      {"--model-id", &b.modelId}, {"--nomenclature", &b.nomenclature},
      {"--version", &b.version},  {"--hex", &b.hexPath},
      {"--output", &b.outputPath}};
  // The first empty value is reported, in the order listed above.
  for (const auto& [name, value] : values)
    if (value->empty()) Fail(std::string(name) + " must not be empty");
  if (b.version.size() > BuildLodForm::kVersionTextMax)
    Fail("--version " + b.version + ": at most " + std::to_string(BuildLodForm::kVersionTextMax) +
         " characters");
  // What the dialog's OK refuses in the texts themselves, with its message.
  std::uint16_t modelId = 0;
  // The model ID is read as a 16-bit option word. A 0 that reads without error is refused
  // separately with its own message.
  if (const unsigned code = ReadOptionWord(b.modelId, modelId); code != 0)
    Fail("--model-id " + b.modelId + ": " + DialogText(code));
  if (modelId == 0) Fail("--model-id " + b.modelId + ": " + DialogText(kErrModelIdZero));
  int major = 0;
  int minor = 0;
  // The version is only validated here: major and minor are not kept.
  if (const unsigned code = ReadVersion(b.version, major, minor); code != 0)
    Fail("--version " + b.version + ": " + DialogText(code));
  CheckHeaderText("--nomenclature", "NOMENCLATURE", b.nomenclature);
  std::set<int> seen;
  for (const std::string& bit : bits) {
    const std::size_t equals = bit.find('=');
    int n = -1;
    // N is one or two characters before the '='. "12=Remote" gives n 12. "3x=A" stops stoi after
    // one character, and the length test turns it into -1. "=A" and "123=A" never reach stoi.
    if (equals != std::string::npos && equals > 0 && equals <= 2) {
      try {
        std::size_t used = 0;
        n = std::stoi(bit.substr(0, equals), &used);
        if (used != equals) n = -1;
      } catch (const std::exception&) {
        n = -1;
      }
    }
    // With no '=' at all, n stays -1 and Fail throws, so the substr below never sees npos.
    if (n < 0 || n > 15) Fail("--option-bit " + bit + ": expected N=TEXT with N from 0 to 15");
    if (!seen.insert(n).second) Fail("--option-bit " + std::to_string(n) + " given twice");
    // An empty description is kept, but it skips the header check.
    b.optionBits.emplace_back(n, bit.substr(equals + 1));
    if (!b.optionBits.back().second.empty())
      CheckHeaderText("--option-bit " + std::to_string(n), "OPTION_BIT" + std::to_string(n),
                      b.optionBits.back().second);
  }
}

// The access code of a level above standard must come from somewhere.
void CheckAccessCodeSource(const CliOptions& o, int level) {
  // Standard needs no code. Any higher level needs --password-stdin or a terminal to ask on.
  if (level > 0 && !o.passwordStdin && !CanAskUser())
    Fail(std::string("--level ") + LevelName(level) +
         " needs its access code: run on a terminal or give --password-stdin");
}

// --dry-run and --without-history are allowed only with the same five writing commands.
void CheckCommand(CliOptions& o, const std::vector<std::string>& bits) {
  if (o.dryRun && o.command != Command::Load && o.command != Command::Restore &&
      o.command != Command::ArchiveLoad && o.command != Command::SetSerial &&
      o.command != Command::Update)
    Fail("--dry-run works with load, restore, archive-load, set-serial and update");
  if (o.withoutHistory && o.command != Command::Load && o.command != Command::Restore &&
      o.command != Command::ArchiveLoad && o.command != Command::SetSerial &&
      o.command != Command::Update)
    Fail("--without-history works with load, restore, archive-load, set-serial and update");
  switch (o.command) {
    case Command::BuildLod:
      // Level 3 is engineering.
      if (o.level != 3) Fail("build-lod needs --level engineering");
      CheckBuildRequest(o.build, bits);
      CheckAccessCodeSource(o, o.level);
      break;
    case Command::SetAccessCode:
      // A --level before the command name sets o.level. set-access-code's own --level goes to
      // accessCodeLevel, and the code asked for is that level's.
      if (o.level != 0)
        Fail("set-access-code takes its level after the command: set-access-code --level LEVEL");
      // 0 here means standard was named, since the option is required within the command.
      if (o.accessCodeLevel < 1)
        Fail("set-access-code --level must be service, manufacturing or engineering");
      CheckAccessCodeSource(o, o.accessCodeLevel);
      break;
    case Command::Info:
      break;  // each file is looked at in the run: one missing spoils no other
    case Command::History:
      // The history filters are only checked for form; records are read in the run.
      if (o.history.position && !ParsePosition(*o.history.position))
        Fail("position " + *o.history.position +
             " is not a position (3, MF/Slot-3, Exp-1/Slot-5)");
      if (o.history.since && !RecordTimeOf(*o.history.since))
        Fail("--since " + *o.history.since +
             " is not a date (2026-12-13, 2026-12-13T05:20 or 2026-12-13T05:20:31, UTC)");
      break;
    case Command::Updates:
    case Command::Update:
      if (const std::string error = UpdateCommandError(o); !error.empty()) Fail(error);
      CheckAccessCodeSource(o, o.level);
      break;
    case Command::Debug:
      // Debug and set-serial refuse standard, then check their groups without any file test.
      if (o.level == 0) Fail("debug needs --level service, manufacturing or engineering");
      CheckModules(o);
      CheckAccessCodeSource(o, o.level);
      break;
    case Command::Inventory:
      // An empty --image-dir means the default folder and is not checked.
      if (!o.inventory.imageDir.empty() && !IsDirectory(o.inventory.imageDir))
        Fail("--image-dir " + o.inventory.imageDir + ": no such folder");
      if (o.inventory.csv && o.json) Fail("inventory takes either --csv or --json");
      CheckAccessCodeSource(o, o.level);
      break;
    case Command::SetSerial:
      if (o.level == 0) Fail("set-serial needs --level service, manufacturing or engineering");
      CheckModules(o);
      CheckAccessCodeSource(o, o.level);
      break;
    // list, load, archive, restore, archive-load and checksum. List has no -m, so its module loop
    // is empty.
    default:
      CheckModules(o);
      CheckArchivesAreDistinct(o);
      CheckAccessCodeSource(o, o.level);
      break;
  }
}

// --NAME and --no-NAME: on or off for this run, whatever the settings file's
// key says; the last one given counts.
void AddSwitch(CLI::App& command, const std::string& name, std::optional<bool>& value,
               const std::string& help, const char* key) {
  // value refers into CliOptions and must outlive the parse. Both flags trigger on parse, so
  // "--verify --no-verify" leaves false. Giving neither leaves nullopt, and the settings key
  // decides.
  command.add_flag_callback("--" + name, [&value] { value = true; }, help + " (default: " + key +
                                                                         " in the settings file)")
      ->trigger_on_parse();
  command.add_flag_callback("--no-" + name, [&value] { value = false; },
                            "Do not, whatever " + std::string(key) + " says")
      ->trigger_on_parse();
}

// --level's value: one of the level names.
int CheckedLevel(const std::string& option, const std::string& name) {
  // A negative result marks a name that is not a level.
  const int level = LevelFromName(name);
  if (level < 0) Fail(option + " " + name + " is not " + kLevelHelp);
  return level;
}

// --limit N: a whole number, 1 or more (any larger than the file is all).
std::optional<std::size_t> CheckedLimit(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // "-3" is digits after a sign and gets the "1 or more" message; "+5" has a non-digit and gets
  // "not a number".
  const bool negative = !text->empty() && (*text)[0] == '-';
  const std::string digits = negative ? text->substr(1) : *text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    Fail("--limit " + *text + " is not a number: give 1 or more");
  // Leading zeros are skipped: "007" gives 7, while "0" and "000" have no nonzero digit and are
  // refused.
  const std::size_t first = digits.find_first_not_of('0');
  if (negative || first == std::string::npos) Fail("--limit must be 1 or more");
  // More than 9 significant digits gives the largest size, which keeps stoul within a 32-bit
  // unsigned long: "1234567890" means all records.
  if (digits.size() - first > 9) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(std::stoul(digits));
}

// The options that hold for every command: given before the command's name
// or after it.
void AddGlobalOptions(CLI::App& app, CliOptions& o, std::string& levelName) {
  app.add_option("-C", o.startDir,
                 "Start folder: where TAVREL.DAT and the FIRMWARE and ARCHIVE folders are "
                 "(default: the setting start_dir, else the working directory); files named on "
                 "the command line stay relative to the working directory")
      ->type_name("DIR");
  // levelName holds "standard" when --level is absent.
  app.add_option("--level", levelName, std::string("Access level: ") + kLevelHelp)
      ->type_name("LEVEL");
  app.add_flag("--password-stdin", o.passwordStdin,
               "Read the access code from the first line of standard input");
  app.add_flag("-y,--yes", o.yes, "Answer Yes to every question");
  app.add_flag("--json", o.json, "Print one JSON document on standard output");
  app.add_flag("-q,--quiet", o.quiet, kQuietHelp);
  app.add_flag("--dry-run", o.dryRun,
               "Check everything load, restore, archive-load or set-serial would do, then stop "
               "before the first erase, burn or archive write");
  app.add_flag("--without-history", o.withoutHistory,
               "Write modules even when the history file cannot record the start of a write "
               "(a kill then leaves no trace of it)");
}

// Every long and short name that the command (or, after it, the program)
// takes.
std::vector<std::string> OptionNames(const CLI::App& app, const CLI::App* command) {
  std::vector<std::string> names;
  // The command's names come first. A null command (none parsed) is skipped, leaving the program's
  // names.
  for (const CLI::App* a : {command, &app}) {
    if (a == nullptr) continue;
    for (const CLI::Option* opt : a->get_options()) {
      for (const std::string& n : opt->get_lnames()) names.push_back("--" + n);
      for (const std::string& n : opt->get_snames()) names.push_back("-" + n);
    }
  }
  return names;
}

// A word that is not an option of the command: named, with the option it
// was probably meant to be when one begins with it.
std::string UnknownWordText(const std::string& word, const CLI::App& app,
                            const CLI::App* command) {
  // A word without a leading dash is a misnamed command when no command was parsed; otherwise it
  // is a stray argument after the command.
  if (word.empty() || word[0] != '-') {
    if (command == nullptr) return word + " is not a command";
    return std::string("unexpected argument ") + word + " after " + command->get_name();
  }
  // "=value" is cut off: "--modul=3" is looked up as "--modul".
  const std::string name = word.substr(0, word.find('='));
  std::string meant;
  int matches = 0;
  // A name of three or more characters that begins a known option counts as a match. The known !=
  // meant test skips a name that repeats the last match: on build-lod, "--ver" finds --version in
  // both the command and the program, yet counts once.
  for (const std::string& known : OptionNames(app, command))
    if (name.size() > 2 && known.rfind(name, 0) == 0 && known != meant) {
      meant = known;
      ++matches;
    }
  std::string text = "unknown option " + name;
  if (command != nullptr) text += " for " + command->get_name();
  // A hint is given only when exactly one option could be meant.
  if (matches == 1) text += " (did you mean " + meant + "?)";
  return text;
}

// Where a word first stands on the command line; argc when nowhere.
int IndexOf(const std::string& word, int argc, const char* const* argv) {
  // Exact match from argv[1] on, first occurrence only. The argc result for a missing command name
  // means no extra word counts as after it.
  for (int i = 1; i < argc; ++i)
    if (word == argv[i]) return i;
  return argc;
}

// CLI11's refusal in the words of the program's own checks.
std::string ParseErrorText(const CLI::ParseError& e, const CLI::App& app, const CLI::App* command,
                           int argc, const char* const* argv) {
  // A word it did not know explains the rest ("--modul 3": no -m); it
  // belongs to the command only when it follows the command's name.
  const std::vector<std::string> extras = app.remaining(true);
  // For "load --modul 3", "--modul" stands at 2 after "load" at 1, which gives "unknown option
  // --modul for load (did you mean --module?)".
  if (!extras.empty()) {
    const bool afterCommand =
        command != nullptr &&
        IndexOf(extras.front(), argc, argv) > IndexOf(command->get_name(), argc, argv);
    return UnknownWordText(extras.front(), app, afterCommand ? command : nullptr);
  }
  // With no command parsed, the missing required subcommand is reported along with every command's
  // name.
  if (command == nullptr && dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({}))
      names += (names.empty() ? "" : ", ") + sub->get_name();
    return "a command is required: " + names;
  }
  const std::string what = e.what();
  // "--level: 1 required TEXT missing" becomes "--level needs a value"; other texts are passed on
  // unchanged.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // "--level: 1 required TEXT missing" and the like.
    const std::size_t colon = what.find(':');
    if (what.rfind("-", 0) == 0 && colon != std::string::npos)
      return what.substr(0, colon) + " needs a value";
  }
  return what;
}

// The command word that argv names, when there is one.
const CLI::App* ParsedCommand(const CLI::App& app) {
  // parsed() is true only for the subcommand that argv named.
  for (const CLI::App* sub : app.get_subcommands({}))
    if (sub->parsed()) return sub;
  return nullptr;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& o,
                                    std::string& usageError) {
  CLI::App app{"tavrel-cli: load, archive, restore and check the firmware of the VXI modules "
               "in XQV900 mainframes, without a display.",
               "tavrel-cli"};
  // Exactly one command must be given.
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Help on every command");
  app.set_version_flag("--version", std::string("tavrel-cli ") + TAVREL_VERSION,
                       "Print the version and exit");
  std::string levelName = "standard";
  AddGlobalOptions(app, o, levelName);
  // Every command added below, now or later, passes the words it does not
  // know to the program, so that the options above may follow its name
  // (CLI11 gives each new subcommand its parent's fallthrough).
  app.fallthrough();

  // Shared by every command that takes -m, all filling o.modules.
  ModuleGroups groups(o.modules);
  struct Sub {
    Command command;
    const char* help;
    bool file, archive, serial;
  };
  // The three flags of each entry pass straight to AddOptions as file, archive and serial.
  const Sub subs[] = {
      {Command::Load, "Load new firmware into modules", true, false, true},
      {Command::Archive, "Archive the firmware of modules into files", true, false, false},
      {Command::Restore, "Restore archived firmware into modules", true, false, false},
      {Command::ArchiveLoad, "Archive the firmware of modules, then load new firmware", true,
       true, true},
      {Command::Checksum, "Ask modules for their firmware checksum", false, false, false},
      {Command::SetSerial, "Change the serial number and option word of modules", false, false,
       true},
  };
  std::vector<std::pair<CLI::App*, Command>> commands;
  // list takes no command options.
  commands.emplace_back(app.add_subcommand("list", "Scan the VXI system and print both lists"),
                        Command::List);
  for (const Sub& s : subs) {
    CLI::App* sub = app.add_subcommand(CommandName(s.command), s.help);
    groups.AddOptions(*sub, s.file, s.archive, s.serial);
    if (s.command == Command::Restore)
      sub->add_flag("--recover", o.recover,
                    "Restore into a module that holds no valid firmware (after a failed burn)");
    if (s.command == Command::Restore) AddAcceptChangedArchive(*sub, o);  // trust guard
    // --verify belongs only to the commands that write a module.
    if (s.command == Command::Load || s.command == Command::Restore ||
        s.command == Command::ArchiveLoad || s.command == Command::SetSerial)
      AddSwitch(*sub, "verify", o.verify,
                "Read each module's image back after writing it and compare it byte for byte",
                kVerifyAfterWriteKey);
    if (s.command == Command::ArchiveLoad)
      AddSwitch(*sub, "restore-on-failure", o.restoreOnFailure,
                "Send a module's archive back at once when its load fails", kRestoreOnFailureKey);
    commands.emplace_back(sub, s.command);
  }

  CLI::App* build = app.add_subcommand("build-lod", "Build a .LOD file from a .HEX file");
  build->add_option("--model-id", o.build.modelId, "Model ID: decimal, or X and hex digits")
      ->required();
  build->add_option("--nomenclature", o.build.nomenclature, "Product name")->required();
  build->add_option("--version", o.build.version, "Firmware version MAJOR.MINOR")->required();
  build->add_option("--hex", o.build.hexPath, "Input .HEX file")->required();
  build->add_option("-o,--output", o.build.outputPath, "Output .LOD file")->required();
  // The raw N=TEXT words: CheckBuildRequest validates them and moves them into o.build.optionBits.
  std::vector<std::string> bits;
  build->add_option("--option-bit", bits, "Description of option bit N (0 to 15): N=TEXT")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  AddSignOption(*build, o);  // trust guard
  commands.emplace_back(build, Command::BuildLod);

  CLI::App* setCode =
      app.add_subcommand("set-access-code", "Store a new access code in the settings file");
  // Stays empty unless set-access-code is the command, since the option is required only there.
  std::string codeLevelName;
  setCode->add_option("--level", codeLevelName, "service, manufacturing or engineering")
      ->type_name("LEVEL")
      ->required();
  commands.emplace_back(setCode, Command::SetAccessCode);

  CLI::App* info = app.add_subcommand(
      "info", "Read .LOD files and check them as a load would, without a VXI system");
  info->add_option("FILE", o.infoFiles, "Firmware image files (.LOD) or archives")->required();
  commands.emplace_back(info, Command::Info);

  CLI::App* history = app.add_subcommand(
      "history", "Print the history of the commands' work on modules, without a VXI system");
  history->add_option("-m,--module", o.history.position,
                      "Only the module at this position: 3, MF/Slot-3, Exp-1/Slot-5");
  history->add_option("--serial", o.history.serial,
                      "Only modules with this serial number, before or after the command");
  history->add_option("--since", o.history.since,
                      "Only records from this UTC date or time on: 2026-12-13 or "
                      "2026-12-13T05:20");
  // Taken as text, so CheckedLimit can give its own messages instead of CLI11's.
  std::optional<std::string> limit;
  history->add_option("--limit", limit, "Only the newest N records (1 or more)")->type_name("N");
  commands.emplace_back(history, Command::History);
  AddUpdateCommands(app, o, commands);

  CLI::App* debug = app.add_subcommand(
      "debug", "Switch modules that run their application into their debugger, so that they can "
               "be updated (service level and up); a power cycle returns them");
  // debug takes only -m POS, with no file, archive or serial options.
  groups.AddOptions(*debug, false, false, false);
  commands.emplace_back(debug, Command::Debug);

  CLI::App* inventory = app.add_subcommand(
      "inventory", "Report what every module is: place, resource, product, model code, mode, "
                   "serial number, versions, checksum, the image waiting for it, its last change");
  inventory->add_flag("--csv", o.inventory.csv, "Comma-separated values, one line per module");
  inventory->add_option("--image-dir", o.inventory.imageDir,
                        "Folder of the modules' default images (default: the firmware folder)");
  commands.emplace_back(inventory, Command::Inventory);

  // A command's own help names the options that every command takes.
  for (CLI::App* sub : app.get_subcommands({}))
    sub->footer(
        "Options of every command, before or after its name:\n"
        "  -C DIR, --level LEVEL, --password-stdin, -y,--yes, --json, -q,--quiet, --dry-run,\n"
        "  --without-history\n"
        "  (tavrel-cli --help says what each does)");

  // Maps the parsed subcommand to its Command; Command::None when no command was named.
  auto commandOf = [&commands](const CLI::App* parsed) {
    for (const auto& [sub, command] : commands)
      if (sub == parsed) return command;
    return Command::None;
  };
  // The inner try turns CLI11's refusals into UsageError; the outer one catches both kinds.
  try {
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      // Exit code 0 means help or version was asked for, so it is rethrown for the outer catch to
      // print.
      if (e.get_exit_code() == 0) throw;
      // The command is recorded before Fail, so the caller knows which command the mistake
      // concerned.
      o.command = commandOf(ParsedCommand(app));
      Fail(ParseErrorText(e, app, ParsedCommand(app), argc, argv));
    }
    // The checks after parsing need the parsed command, and they stop at the first mistake.
    o.command = commandOf(ParsedCommand(app));
    if (!groups.Error().empty()) Fail(groups.Error());
    o.level = CheckedLevel("--level", levelName);
    if (!o.startDir.empty() && !IsDirectory(o.startDir)) Fail("-C " + o.startDir + ": no such folder");
    o.accessCodeLevel = codeLevelName.empty() ? 0 : CheckedLevel("set-access-code --level", codeLevelName);
    o.history.limit = CheckedLimit(limit);
    CheckCommand(o, bits);
    if (const std::string error = TrustArgumentError(o); !error.empty()) Fail(error);  // trust guard
  } catch (const CLI::ParseError& e) {
    // --help, --help-all, --version: printed on stdout.
    return app.exit(e) == 0 ? kExitComplete : kExitUsage;
  } catch (const UsageError& e) {
    // The text is handed back to the caller as well as printed below.
    usageError = e.text;
    // A caller that asked for JSON gets it for this too, wherever the
    // parse stopped.
    for (int i = 1; i < argc && !o.json; ++i) o.json = std::string(argv[i]) == "--json";
    // The text may quote an argument: a file name's control characters
    // are shown escaped.
    std::cerr << "tavrel-cli: " << EscapedText(e.text, LineBreaks::Kept)
              << "\nRun with --help for more information.\n";
    return kExitUsage;
  }
  // nullopt: everything was accepted and the command should run.
  return std::nullopt;
}

}  // namespace tavrel::cli
