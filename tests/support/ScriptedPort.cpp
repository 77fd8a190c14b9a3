#include "ScriptedPort.h"

#include <gtest/gtest.h>

#include <sstream>

#include "forms/OptionGridModel.h"
#include "forms/BuildLodForm.h"
#include "forms/OptionSelectForm.h"
#include "forms/PasswordForm.h"
#include "forms/SerialOptionForm.h"
#include "report/ErrorReporting.h"

namespace tavrel::test {

// Fields are joined with " | ", and detail is added only when it is non-empty; a Beep event prints
// as "Beep |  | 0 | ".
std::string PortEvent::ToString() const {
  std::ostringstream out;
  out << kind << " | " << title << " | " << code << " | " << text;
  if (!detail.empty()) out << " | " << detail;
  return out.str();
}

ScriptedPort::ScriptedPort() {
  SetUiPort(this);
  SetFormPort(this);
}

// Leftover answers mean fewer questions were asked than scripted; ADD_FAILURE marks the test
// failed without aborting, so the ports are still reset to nullptr afterwards.
ScriptedPort::~ScriptedPort() {
  if (!answers_.empty()) {
    ADD_FAILURE() << answers_.size() << " scripted answer(s) were never asked for; first kind: "
                  << answers_.front().kind << "\nTranscript:\n"
                  << Transcript();
  }
  SetUiPort(nullptr);
  SetFormPort(nullptr);
}

void ScriptedPort::AnswerYesNo(Answer result) { answers_.push_back({"YesNo", result, {}}); }
void ScriptedPort::AnswerMessageBox(Answer result) { answers_.push_back({"MessageBox", result, {}}); }
// ChooseFile returns the stored path itself, so the Ok or Cancel result only mirrors whether a
// path was given.
void ScriptedPort::AnswerFile(std::optional<std::string> path) {
  answers_.push_back({"File", path ? Answer::Ok : Answer::Cancel, std::move(path)});
}

void ScriptedPort::AnswerBuildDialog(BuildDialogScript script) {
  Scripted a{"BuildDialog", script.pressOk ? Answer::Ok : Answer::Cancel, {}};
  a.build = std::move(script);
  answers_.push_back(std::move(a));
}

void ScriptedPort::AnswerOptionStrings(OptionStringsScript script) {
  Scripted a{"OptionStrings", script.pressOk ? Answer::Ok : Answer::Cancel, {}};
  a.options = std::move(script);
  answers_.push_back(std::move(a));
}

void ScriptedPort::AnswerSerialOption(std::function<Answer(SerialOptionForm&)> user) {
  // For the form dialogs the stored result is never read; the callback's return value decides OK
  // or Cancel.
  Scripted a{"SerialOption", Answer::Cancel, {}};
  a.serialOption = std::move(user);
  answers_.push_back(std::move(a));
}

void ScriptedPort::AnswerOptionSelect(std::function<Answer(OptionSelectForm&)> user) {
  Scripted a{"OptionSelect", Answer::Cancel, {}};
  a.optionSelect = std::move(user);
  answers_.push_back(std::move(a));
}

void ScriptedPort::AnswerPassword(std::function<Answer(PasswordForm&)> user) {
  Scripted a{"Password", Answer::Cancel, {}};
  a.password = std::move(user);
  answers_.push_back(std::move(a));
}

void ScriptedPort::AnswerPassword(const std::string& text) {
  AnswerPassword([text](PasswordForm& form) {
    form.SetText(text);
    return Answer::Ok;
  });
}

void ScriptedPort::CancelPassword() {
  AnswerPassword([](PasswordForm&) { return Answer::Cancel; });
}

// Selects positions 0 to SupportedListCount()-1, replacing any earlier selection.
void ScriptedPort::SelectAllSupported() {
  selected_.clear();
  for (int i = 0; i < SupportedListCount(); ++i) selected_.insert(i);
}

std::optional<ScriptedPort::Scripted> ScriptedPort::Take(const std::string& kind,
                                                       const std::string& question) {
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected " << kind << " question: " << question << "\nTranscript:\n"
                  << Transcript();
    return std::nullopt;
  }
  // A mismatched kind leaves the front answer queued, so the same answer stays waiting for a later
  // question of its kind.
  if (answers_.front().kind != kind) {
    ADD_FAILURE() << "expected a " << answers_.front().kind << " question, got " << kind << ": "
                  << question << "\nTranscript:\n"
                  << Transcript();
    return std::nullopt;
  }
  // The answer is copied before pop_front destroys the front element.
  Scripted a = answers_.front();
  answers_.pop_front();
  return a;
}

std::vector<PortEvent> ScriptedPort::EventsOf(const std::string& kind) const {
  std::vector<PortEvent> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// These four kinds are exactly the names ShowErrorDialog records, so the list holds error-dialog
// codes in the order they were shown.
std::vector<unsigned> ScriptedPort::ErrorCodes() const {
  std::vector<unsigned> out;
  for (const auto& e : events_)
    if (e.kind == "Error" || e.kind == "Warning" || e.kind == "VisaError" ||
        e.kind == "ErrorText")
      out.push_back(e.code);
  return out;
}

std::string ScriptedPort::Transcript() const {
  std::string out;
  for (const auto& e : events_) out += "  " + e.ToString() + "\n";
  return out;
}

void ScriptedPort::ShowErrorDialog(const ErrorDialogContent& c) {
  // Indexed by the numeric value of c.kind, so the enum values must run 0 to 3 in this same order.
  static const char* const kNames[] = {"Error", "Warning", "VisaError", "ErrorText"};
  // Captures the HelpContext value current when the dialog opens, for HelpContextSeenInLastError.
  helpContextInLastError_ = HelpContext;
  errorDialogs_.push_back(c);
  Record({kNames[static_cast<int>(c.kind)], c.title, c.code, c.message, c.detail});
}

Answer ScriptedPort::AskYesNoDialog(const std::string& text) {
  // The question is recorded before Take, so a failure transcript already includes it; a failed
  // Take answers No.
  Record({"YesNo", "Tavrel", 0, text, {}});
  auto a = Take("YesNo", text);
  return a ? a->result : Answer::No;
}

Answer ScriptedPort::ShowMessageBox(const MessageBoxContent& c) {
  Record({"MessageBox", c.caption, 0, c.text, {}});
  // An OK-only box needs no scripted answer; only boxes with other buttons consume a MessageBox
  // answer.
  if (c.buttons == MessageButtons::Ok) return Answer::Ok;
  auto a = Take("MessageBox", c.text);
  return a ? a->result : Answer::No;
}

void ScriptedPort::Beep() { Record({"Beep", {}, 0, {}, {}}); }
// The depth counts nesting; balanced Begin and End calls bring WaitCursorDepth back to 0.
void ScriptedPort::BeginWaitCursor() { ++waitCursor_; }
void ScriptedPort::EndWaitCursor() { --waitCursor_; }
void ScriptedPort::OpenScanningDialog() { Record({"ScanOpen", "Tavrel - Scanning", 0, {}, {}}); }
void ScriptedPort::SetScanningCount(int count) {
  Record({"ScanCount", {}, static_cast<unsigned>(count), {}, {}});
}
void ScriptedPort::CloseScanningDialog() { Record({"ScanClose", {}, 0, {}, {}}); }
void ScriptedPort::OpenArchiveProgress(const std::string& title) {
  Record({"ArchiveOpen", title, 0, {}, {}});
}
void ScriptedPort::SetArchiveBlockCount(int blocks) {
  Record({"ArchiveBlocks", {}, static_cast<unsigned>(blocks), {}, {}});
}
void ScriptedPort::CloseArchiveProgress() { Record({"ArchiveClose", {}, 0, {}, {}}); }
void ScriptedPort::OpenLoadProgress(const LoadProgressContent& c) {
  loadOpened_.push_back(c);
  // The bar colour as 0xRRGGBB.
  const unsigned bar = (unsigned{c.bar.red} << 16) | (unsigned{c.bar.green} << 8) | c.bar.blue;
  Record({"LoadOpen", c.title, bar, c.activity, {}});
}
void ScriptedPort::SetLoadProgress(const std::string& percentText, double fraction) {
  // Stored in thousandths, rounded: fraction 0.4567 gives 456.7 + 0.5 = 457.2, truncated to 457.
  Record({"LoadPercent", {}, static_cast<unsigned>(fraction * 1000.0 + 0.5), percentText, {}});
}
void ScriptedPort::CloseLoadProgress() { Record({"LoadClose", {}, 0, {}, {}}); }

std::optional<std::string> ScriptedPort::ChooseFile(const FileDialogRequest& request) {
  // The request is kept even when no answer is scripted; a missing answer returns nullopt, the
  // same as Cancel.
  fileRequests_.push_back(request);
  Record({"File", request.title, 0, request.defaultName, request.initialDir});
  auto a = Take("File", request.title);
  if (!a) return std::nullopt;
  return a->path;
}

void ScriptedPort::EnableMainWindow(bool enable) { mainEnabled_ = enable; }
void ScriptedPort::UpdateMainWindow() {}
bool ScriptedPort::RunBuildDialog(BuildLodForm& form) {
  Record({"BuildDialog", "Tavrel - Build Information", 0, {}, {}});
  auto a = Take("BuildDialog", "build information");
  if (!a) return false;
  const BuildDialogScript& s = *a->build;
  // OnInitDialog runs before the fields are set, as in an opened dialog. If DefineOptionStrings
  // opens the option strings dialog, its answer is the next one in the queue.
  form.OnInitDialog();
  form.SetModelIdText(s.modelId);
  form.SetNomenclature(s.nomenclature);
  form.SetVersionText(s.version);
  form.SetOutputPath(s.outputPath);
  form.SetInputPath(s.inputPath);
  if (s.defineOptions) form.DefineOptionStrings();
  // Cancel, a disabled OK and a refused OK all return false; only the BuildDialogClosed text tells
  // them apart.
  if (!s.pressOk) {
    Record({"BuildDialogClosed", {}, 0, "Cancel", {}});
    return false;
  }
  if (!form.IsOkEnabled()) {
    Record({"BuildDialogClosed", {}, 0, "OK disabled", {}});
    return false;
  }
  if (!form.OnOK()) {
    Record({"BuildDialogClosed", {}, 0, "OK refused", {}});
    return false;
  }
  Record({"BuildDialogClosed", {}, 0, "OK", {}});
  return true;
}

bool ScriptedPort::RunOptionStringsDialog(OptionGridModel& grid) {
  Record({"OptionStrings", "Tavrel - Option Strings", 0, {}, {}});
  auto a = Take("OptionStrings", "option strings");
  if (!a) return false;
  // As a user would: bring the bit into view, click its row, type.
  for (const auto& [bit, text] : a->options->descriptions) {
    // Bits below kVisibleRows are reached with PageUp, the rest with PageDown. The clicked row is
    // the bit minus the first visible row after scrolling.
    const bool low = bit < OptionGridModel::kVisibleRows;
    grid.Scroll(low ? OptionGridModel::ScrollAction::PageUp
                    : OptionGridModel::ScrollAction::PageDown);
    grid.ClickRow(bit - grid.FirstVisibleRow());
    grid.SetEditText(text);
  }
  // The texts are typed even when Cancel is pressed; only the return value reports the button.
  return a->options->pressOk;
}

void ScriptedPort::ShowHelpTopic(int topic) {
  Record({"Help", {}, static_cast<unsigned>(topic), {}, {}});
}

int ScriptedPort::SupportedListDeviceIndex(int position) {
  // Positions outside the supported list give -1.
  if (position < 0 || position >= SupportedListCount()) return -1;
  return lists_.supported[static_cast<std::size_t>(position)].deviceIndex;
}

void ScriptedPort::ShowInstrumentLists(const InstrumentLines& lines) {
  // New lists drop any selection. The event code holds the supported count and the text holds the
  // unsupported count.
  lists_ = lines;
  selected_.clear();
  Record({"Lists", {}, static_cast<unsigned>(lines.supported.size()),
          std::to_string(lines.unsupported.size()), {}});
}

void ScriptedPort::ClearUnsupportedList() {
  lists_.unsupported.clear();
  Record({"ListsClearLower", {}, 0, {}, {}});
}

bool ScriptedPort::RunSerialOptionDialog(SerialOptionForm& form) {
  Record({"SerialOption", form.Caption(), 0, form.SerialText(), form.OptionText()});
  // A disabled or refused OK keeps the dialog open, and the next SerialOption answer continues in
  // it. A missing answer or a Cancel calls form.Cancel before returning false.
  for (;;) {
    auto a = Take("SerialOption", form.Caption());
    if (!a) {
      form.Cancel();
      return false;
    }
    if (a->serialOption(form) != Answer::Ok) {
      form.Cancel();
      Record({"SerialOptionClosed", {}, 0, "Cancel", {}});
      return false;
    }
    if (!form.OkEnabled()) {
      Record({"SerialOptionOk", {}, 0, "OK disabled", {}});
      continue;
    }
    if (!form.Accept()) {
      Record({"SerialOptionOk", {}, 0, "OK refused", {}});
      continue;
    }
    Record({"SerialOptionClosed", {}, 0, "OK", {}});
    return true;
  }
}

bool ScriptedPort::RunOptionSelectDialog(OptionSelectForm& form) {
  std::string labels;
  // Labels follow UsedBits order joined by '|'; labels "A" and "B" give "A|B".
  for (int bit : form.UsedBits()) labels += (labels.empty() ? "" : "|") + form.Label(bit);
  Record({"OptionSelect", form.Caption(), static_cast<unsigned>(form.UsedBits().size()), labels,
          {}});
  auto a = Take("OptionSelect", form.Caption());
  // Accept is called only after the callback presses OK; a missing answer or a Cancel leaves the
  // form untouched.
  if (!a || a->optionSelect(form) != Answer::Ok) return false;
  form.Accept();
  return true;
}

bool ScriptedPort::RunPasswordDialog(PasswordForm& form) {
  // The entry is never recorded.
  Record({"Password", "Tavrel - Password", 0, {}, {}});
  // An enabled OK returns true at once. A disabled one records PasswordOk and takes the next
  // Password answer.
  for (;;) {
    auto a = Take("Password", "password");
    if (!a || a->password(form) != Answer::Ok) return false;
    if (form.OkEnabled()) return true;
    Record({"PasswordOk", {}, 0, "OK disabled", {}});
  }
}

}  // namespace tavrel::test
