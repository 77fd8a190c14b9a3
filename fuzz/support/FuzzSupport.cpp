/*
 * Backs the shared fuzz helpers with one process-wide port object that answers every question No
 * or Cancel and keeps only the codes of error dialogs, plus a scratch folder made on first use and
 * deleted at normal exit. BeginInput must run before each input: it points both the user-interface
 * and form ports at that object and clears the codes and any armed option-strings answer.
 * AnswerOptionStrings arms one OK from the option strings editor, used up by the next editor that
 * opens. InputPieces hands out the input front to back, so the order of calls fixes which bytes
 * each field takes.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "forms/OptionGridModel.h"
#include "platform/TempFiles.h"
#include "forms/FormPort.h"
#include "port/UiPort.h"

namespace tavrel::fuzz {

namespace {

// Refuses every question and cancels every dialog: a parser under test must
// not wait for anyone.
class SilentPort : public UiPort, public FormPort {
 public:
  // Appended in order by ShowErrorDialog; BeginInput empties it.
  std::vector<unsigned> codes;
  // Present only between AnswerOptionStrings and the editor it answers.
  std::optional<std::vector<std::string>> optionStrings;

  void ShowErrorDialog(const ErrorDialogContent& content) override { codes.push_back(content.code); }
  Answer AskYesNoDialog(const std::string&) override { return Answer::No; }
  Answer ShowMessageBox(const MessageBoxContent&) override { return Answer::Cancel; }
  void Beep() override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void OpenScanningDialog() override {}
  void SetScanningCount(int) override {}
  void CloseScanningDialog() override {}
  void OpenArchiveProgress(const std::string&) override {}
  void SetArchiveBlockCount(int) override {}
  void CloseArchiveProgress() override {}
  void OpenLoadProgress(const LoadProgressContent&) override {}
  void SetLoadProgress(const std::string&, double) override {}
  void CloseLoadProgress() override {}
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  bool IsMainWindowEnabled() override { return true; }
  void EnableMainWindow(bool) override {}
  void UpdateMainWindow() override {}
  void PumpKeyboardMessages() override {}
  bool TakesKeystrokes() override { return false; }
  void ShowHelpTopic(int) override {}
  bool RunBuildDialog(BuildLodForm&) override { return false; }
  // Each text goes to the row of its index; the answer is dropped afterwards, so a second editor
  // opened for the same input is cancelled.
  bool RunOptionStringsDialog(OptionGridModel& grid) override {
    if (!optionStrings) return false;
    for (std::size_t n = 0; n < optionStrings->size(); ++n)
      grid.SetOptionString(static_cast<int>(n), (*optionStrings)[n]);
    grid.OnCreate();  // the edit box shows the first row's new text
    optionStrings.reset();
    return true;
  }
  void ShowInstrumentLists(const InstrumentLines&) override {}
  void ClearUnsupportedList() override {}
  void SetCurrentModule(const CurrentModule&) override {}
  void ReportModuleOutcome(int, ModuleOutcome, const std::string&) override {}
  void ShowStatusLine(const std::string&) override {}
  bool RunSerialOptionDialog(SerialOptionForm&) override { return false; }
  bool RunOptionSelectDialog(OptionSelectForm&) override { return false; }
  bool RunPasswordDialog(PasswordForm&) override { return false; }
};

// A function-local static, so the port exists before BeginInput first installs it and lives until
// exit.
SilentPort& Port() {
  static SilentPort port;
  return port;
}

class Scratch {
 public:
  Scratch() {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the folder's real name.
    std::string pattern = GetTempDirectory() + "/tavrel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("tavrel fuzz: no scratch folder");
      std::abort();
    }
    path = pattern;
  }
  // Runs at normal exit only; a run stopped by Fail's abort leaves the folder behind.
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

void BeginInput() {
  SetUiPort(&Port());
  SetFormPort(&Port());
  Port().codes.clear();
  Port().optionStrings.reset();
}

void AnswerOptionStrings(std::vector<std::string> texts) { Port().optionStrings = std::move(texts); }

const std::vector<unsigned>& ShownCodes() { return Port().codes; }

const std::string& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

// trunc drops whatever an earlier input left under the same name; the check comes after close so a
// failed flush also fails the run.
std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  Check(static_cast<bool>(out), "scratch file not written: " + path);
  return path;
}

// A path that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "tavrel fuzz: %s\n", what.c_str());
  // Flushed so the message is out before abort ends the process.
  std::fflush(stderr);
  std::abort();
}

std::uint8_t InputPieces::Byte() {
  // An exhausted input keeps yielding 0, so every field still gets a value.
  if (rest_.empty()) return 0;
  const auto byte = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return byte;
}

std::uint32_t InputPieces::Word32() {
  std::uint32_t value = 0;
  // Most significant first: bytes 12 34 56 78 give 0x12345678; with only 12 34 left the result is
  // 0x12340000.
  for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
  return value;
}

std::string InputPieces::Piece(char separator) {
  const std::size_t end = rest_.find(separator);
  std::string piece(rest_.substr(0, end));
  // The separator is consumed but not returned: from ab, separator, cd the first call gives ab and
  // leaves cd; with no separator the whole rest is taken, and two separators in a row give an
  // empty piece.
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return piece;
}

}  // namespace tavrel::fuzz
