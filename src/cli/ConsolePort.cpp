#include "cli/ConsolePort.h"

#include <sys/stat.h>

#include <cstdio>
#include <iostream>

#include "cli/ProgressLine.h"
#include "cli/SecretText.h"
#include "cli/Terminal.h"
#include "forms/OptionGridModel.h"
#include "forms/BuildLodForm.h"
#include "forms/PasswordForm.h"
#include "engine/RecoveryQuestion.h"
#include "forms/SerialOptionForm.h"
#include "values/EscapedText.h"
#include "values/Position.h"

namespace tavrel::cli {

namespace {

const char* KindName(ErrorDialogKind kind) {
  switch (kind) {
    case ErrorDialogKind::Error: return "error";
    case ErrorDialogKind::Warning: return "warning";
    case ErrorDialogKind::VisaError: return "visa-error";
    case ErrorDialogKind::ErrorText: return "error-text";
  }
  return "error";
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// What is printed: no control character from a name in it reaches the
// terminal, only the text's own line breaks.
std::string ForTerminal(const std::string& text) { return EscapedText(text, LineBreaks::Kept); }

// Each line of text after a prefix.
std::string Prefixed(const std::string& prefix, const std::string& text) {
  std::string out = prefix;
  for (char c : text) {
    out += c;
    if (c == '\n') out += prefix;
  }
  return out;
}

}  // namespace

std::string PlainLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

ConsolePort::ConsolePort(const ConsoleBehaviour& behaviour)
    : behaviour_(behaviour),
      progress_(std::make_unique<ProgressLine>(behaviour.drawProgress && !behaviour.quiet)) {
  SetUiPort(this);
  SetFormPort(this);
}

ConsolePort::~ConsolePort() {
  progress_.reset();
  SetUiPort(nullptr);
  SetFormPort(nullptr);
}

// --- targets and what messages concern ---------------------------------------

void ConsolePort::SetTargets(std::vector<TargetModule> targets) {
  targets_ = std::move(targets);
  current_ = -1;
}

int ConsolePort::TargetOfDevice(int deviceIndex) const {
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].deviceIndex == deviceIndex) return static_cast<int>(i);
  return -1;
}

int ConsolePort::TargetAtSlot(int frame, int slot) const {
  if (frame < 0 || slot < 0) return -1;
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].frame == frame && targets_[i].slot == slot) return static_cast<int>(i);
  return -1;
}

void ConsolePort::Record(ShownMessage message) {
  if (message.module.empty()) message.module = CurrentPosition();
  if (message.device < 0) message.device = currentDevice_;
  shown_.push_back(std::move(message));
}

// --- messages and questions ---------------------------------------------------

void ConsolePort::ToStderr(const std::string& text) {
  // A progress line in the way is taken down first; the next update draws
  // it again.
  progress_->Clear();
  std::cerr << ForTerminal(text) << '\n' << std::flush;
}

void ConsolePort::Say(const std::string& text, bool isError) {
  if (isError || !behaviour_.quiet) ToStderr("tavrel-cli: " + text);
  shown_.push_back({isError ? "cli-error" : "cli", "tavrel-cli", 0, text, {}, {}, {}});
}

// Said at once, not left to the end: a run killed after it still told
// the user where the image is.
void ConsolePort::ShowStatusLine(const std::string& text) {
  if (text.empty()) return;
  progress_->Clear();
  // One line, whatever a file name in it holds.
  if (!behaviour_.quiet) ToStderr("tavrel-cli: " + EscapedText(text));
  shown_.push_back({"cli", "tavrel-cli", 0, text, {}, {}, {}});
}

void ConsolePort::SayResult(const std::string& text) {
  if (!behaviour_.quiet && !behaviour_.json) {
    progress_->Clear();
    std::cout << ForTerminal(text) << '\n' << std::flush;
  }
  shown_.push_back({"cli", "tavrel-cli", 0, text, {}, {}, {}});
}

void ConsolePort::ShowErrorDialog(const ErrorDialogContent& content) {
  ++errorCount_;
  ShownMessage m{KindName(content.kind), content.title, content.code, PlainLines(content.message),
                 PlainLines(content.detail), {}, {}};
  if (content.kind == ErrorDialogKind::VisaError) {
    const int named = TargetAtSlot(content.frame, content.slot);
    if (named >= 0) {
      m.module = targets_[static_cast<std::size_t>(named)].position;
      m.device = targets_[static_cast<std::size_t>(named)].deviceIndex;
    }
  }
  if (m.module.empty()) m.module = CurrentPosition();
  std::string text = m.title + " [" + std::to_string(m.code) + "]: " + m.text;
  if (!m.detail.empty()) text += "\n" + m.detail;
  ToStderr(m.module.empty() ? text : m.module + ": " + text);
  Record(std::move(m));
}

bool ConsolePort::AskUser(const std::string& caption, const std::string& text) {
  const std::string question = (caption.empty() ? "" : caption + ": ") + PlainLines(text);
  bool yes = false;
  if (behaviour_.yes) {
    yes = true;
    if (!behaviour_.quiet) ToStderr(question + " Yes");
  } else if (behaviour_.canAsk) {
    progress_->Clear();
    const auto reply = ReadAnswerLine(ForTerminal(question) + " [y/N] ");
    yes = reply && (*reply == "y" || *reply == "Y" || *reply == "yes" || *reply == "Yes");
  } else {
    // Said even when quiet: it decides what happens next.
    ToStderr(question + " No (no terminal to ask; --yes answers Yes)");
  }
  Record({"question", caption, 0, PlainLines(text), {}, yes ? "Yes" : "No", {}});
  return yes;
}

Answer ConsolePort::AskYesNoDialog(const std::string& text) {
  return AskUser("Tavrel", text) ? Answer::Yes : Answer::No;
}

Answer ConsolePort::ShowMessageBox(const MessageBoxContent& content) {
  if (content.buttons == MessageButtons::YesNo && content.question == QuestionKind::Recovery) {
    // Only --recover lets an archive into a module that cannot be checked.
    const bool yes = behaviour_.recover;
    ToStderr(content.caption + ": " + PlainLines(content.text) +
             (yes ? " Yes (--recover)" : " No (restore --recover answers Yes)"));
    Record({"question", content.caption, 0, PlainLines(content.text), {}, yes ? "Yes" : "No", {}});
    return yes ? Answer::Yes : Answer::No;
  }
  if (content.buttons == MessageButtons::YesNo)
    return AskUser(content.caption, content.text) ? Answer::Yes : Answer::No;

  ShownMessage m{content.ownedByMainWindow ? "result" : "message", content.caption, 0,
                 PlainLines(content.text), {}, {}, {}};
  if (content.ownedByMainWindow) {
    // What a command ends with, or a module's answer: on stdout.
    const bool turn = current_ >= 0 && current_ < static_cast<int>(targets_.size());
    if (turn) {
      m.module = targets_[static_cast<std::size_t>(current_)].position;
      m.device = targets_[static_cast<std::size_t>(current_)].deviceIndex;
    }
    if (!behaviour_.quiet && !behaviour_.json) {
      progress_->Clear();
      std::cout << ForTerminal(m.module.empty() ? m.text : Prefixed(m.module + ": ", m.text))
                << '\n' << std::flush;
    }
    shown_.push_back(m);  // a command's own result concerns no single module
  } else {
    const bool alarming =
        content.icon == MessageIcon::Stop || content.icon == MessageIcon::Exclamation;
    if (alarming || content.mustBeSeen || !behaviour_.quiet) ToStderr(m.title + ": " + m.text);
    shown_.push_back(std::move(m));
  }
  return Answer::Ok;
}

// --- progress -----------------------------------------------------------------

void ConsolePort::OpenScanningDialog() {
  SetScanningCount(0);
}

void ConsolePort::SetScanningCount(int count) {
  progress_->Show("Scanning for VXI devices: " + ProgressLine::Counted(count, "device") + " found.");
}

void ConsolePort::CloseScanningDialog() { progress_->Clear(); }

void ConsolePort::OpenArchiveProgress(const std::string& title) {
  progressTitle_ = ProgressLine::SingleBlanks(title);
  progress_->Show(progressTitle_);
}

void ConsolePort::SetArchiveBlockCount(int blocks) {
  // The window's "Number of blocks read:".
  progress_->Show(progressTitle_ + ": " + ProgressLine::Counted(blocks, "block") + " read");
}

void ConsolePort::CloseArchiveProgress() {
  progress_->Clear();
}

void ConsolePort::OpenLoadProgress(const LoadProgressContent& content) {
  progressTitle_ = ProgressLine::SingleBlanks(content.title);
  progressActivity_ = content.activity;
  loadStarted_ = std::chrono::steady_clock::now();
  progress_->Show(progressTitle_ + ": " + content.activity);
}

void ConsolePort::SetLoadProgress(const std::string& percentText, double fraction) {
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStarted_).count();
  progress_->Show(progressTitle_ + ": " + progressActivity_ + " " +
                  ProgressLine::Bar(fraction, percentText) + ProgressLine::TimeLeft(elapsed, fraction));
}

void ConsolePort::CloseLoadProgress() {
  progress_->Clear();
}

// --- the modules the core works on ----------------------------------------------

void ConsolePort::SetCurrentModule(const CurrentModule& module) {
  currentDevice_ = module.deviceIndex;
  current_ = module.deviceIndex < 0 ? -1 : TargetOfDevice(module.deviceIndex);
  // A module outside the command (one a scan describes, one whose image is
  // looked at) goes by the position the core gives it, as the lists and -m
  // name it: titles call a module of one frame "Slot 4", the lists "4".
  currentElsewhere_ = current_ < 0 ? module.position : std::string();
  static const std::string kTitleSlot = "Slot ";
  if (currentElsewhere_.rfind(kTitleSlot, 0) == 0) currentElsewhere_.erase(0, kTitleSlot.size());
}

std::string ConsolePort::CurrentPosition() const {
  if (current_ >= 0 && current_ < static_cast<int>(targets_.size()))
    return targets_[static_cast<std::size_t>(current_)].position;
  return currentElsewhere_;
}

void ConsolePort::ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                                      const std::string& note) {
  const int target = TargetOfDevice(deviceIndex);
  if (target < 0) return;
  // Said on stdout beside the command's result: what did not complete, and
  // with several modules what did.
  // A note on a module that completed (verified, a dry run's plan) is said
  // also when it is the only one.
  // --quiet keeps only what went wrong.
  if (behaviour_.json || (outcome == ModuleOutcome::Complete && targets_.size() < 2 && note.empty()) ||
      (outcome == ModuleOutcome::Complete && behaviour_.quiet))
    return;
  std::string text = targets_[static_cast<std::size_t>(target)].position + ": ";
  const std::string said = EscapedText(note);  // one line, whatever names it holds
  if (outcome == ModuleOutcome::Complete)
    text += note.empty() ? "complete" : said;
  else if (outcome == ModuleOutcome::Failed)
    text += note.empty() ? "failed" : said;
  else
    text += note.empty() ? "skipped" : "skipped, " + said;
  progress_->Clear();
  std::cout << ForTerminal(text) << '\n' << std::flush;
}

// --- the lists ----------------------------------------------------------------

void ConsolePort::ShowInstrumentLists(const InstrumentLines& lines) {
  // Filled anew, nothing is selected, as in the window.
  lines_ = lines;
}

// --- dialogs answered from the command line --------------------------------------

void ConsolePort::UpdateMainWindow() {
  // The commands bring the window up to date between their passes and
  // before each module's transfer: what follows concerns no module yet.
}

std::optional<std::string> ConsolePort::ChooseFile(const FileDialogRequest& request) {
  const int target = TargetOfDevice(request.deviceIndex);
  // The core asks again after refusing the answer: the command line has no
  // other one to give.
  if (request.retry) {
    Say("the file for \"" + request.title + "\" was refused; left out", true);
    return std::nullopt;
  }
  const ModuleRequest* answers =
      target >= 0 ? targets_[static_cast<std::size_t>(target)].request : nullptr;
  std::optional<std::string> path;
  if (answers != nullptr) {
    path = request.mode == FileDialogMode::Save && answers->archive ? answers->archive
                                                                    : answers->file;
  }
  if (!path) {
    Say("no file given for \"" + request.title + "\"; left out", true);
    return std::nullopt;
  }
  if (request.fileMustExist && !Exists(*path)) {
    Say(EscapedText(*path) + ": no such file; left out", true);
    return std::nullopt;
  }
  if (request.overwritePrompt && Exists(*path) &&
      !AskUser(request.title, *path + " already exists.\nDo you want to replace it?"))
    return std::nullopt;
  return path;
}

bool ConsolePort::RunSerialOptionDialog(SerialOptionForm& form) {
  const int target = TargetOfDevice(form.module.deviceIndex);
  const ModuleRequest* answers =
      target >= 0 ? targets_[static_cast<std::size_t>(target)].request : nullptr;
  // The dialog hides the option word of a module whose record says it has
  // none: then it cannot be typed, and --options cannot be taken.
  const bool optionsRefused = answers != nullptr && answers->options && !form.OptionGroupVisible();
  // What is not given stays as the dialog opened: the values of the module
  // before, or the module's own.
  if (answers != nullptr && answers->serial) form.SetSerialText(*answers->serial);
  if (answers != nullptr && answers->options && !optionsRefused)
    form.SetOptionText(*answers->options);

  const std::string values =
      "serial number \"" + form.SerialText() + "\", option word " + form.OptionText();
  bool ok = form.OkEnabled() && !optionsRefused;
  if (optionsRefused)
    Say(form.Caption() + ": this module has no option word; --options cannot be given", true);
  else if (!ok)
    Say(form.Caption() + ": " + values + " cannot be accepted; give --serial", true);
  if (ok) ok = form.Accept();  // shows its own message when it refuses
  if (!ok) form.Cancel();
  if (ok && !behaviour_.quiet) ToStderr(form.Caption() + ": " + values + " OK");
  Record({"dialog", form.Caption(), 0, values, {}, ok ? "OK" : "Cancel", {}});
  return ok;
}

bool ConsolePort::RunPasswordDialog(PasswordForm& form) {
  if (password_ == nullptr) return false;
  form.SetText(password_->Text());
  return form.OkEnabled();
}

bool ConsolePort::RunBuildDialog(BuildLodForm& form) {
  // A build that failed opens the dialog again; the same answers would fail
  // the same way.
  if (buildAsked_) return false;
  buildAsked_ = true;
  buildAccepted_ = false;
  if (build_ == nullptr) {
    Say("no answers for \"Tavrel - Build Information\"", true);
    return false;
  }
  form.OnInitDialog();
  form.SetModelIdText(build_->modelId);
  form.SetNomenclature(build_->nomenclature);
  form.SetVersionText(build_->version);
  form.SetOutputPath(build_->outputPath);
  form.SetInputPath(build_->hexPath);
  if (!build_->optionBits.empty()) form.DefineOptionStrings();
  if (!form.IsOkEnabled()) {
    Say("every build-lod value must be given and not empty", true);
    return false;
  }
  buildAccepted_ = form.OnOK();
  return buildAccepted_;
}

bool ConsolePort::RunOptionStringsDialog(OptionGridModel& grid) {
  if (build_ == nullptr) return false;
  // As a user would: bring the bit into view, click its row, type.
  for (const auto& [bit, text] : build_->optionBits) {
    grid.Scroll(bit < OptionGridModel::kVisibleRows ? OptionGridModel::ScrollAction::PageUp
                                                     : OptionGridModel::ScrollAction::PageDown);
    grid.ClickRow(bit - grid.FirstVisibleRow());
    grid.SetEditText(text);
  }
  return true;
}

}  // namespace tavrel::cli
