#include "cli/ConsolePort.h"

#include <sys/stat.h>

#include <cstdio>
#include <iostream>

#include "cli/ProgressLine.h"
#include "cli/Terminal.h"
#include "lodfile/BuildLodForm.h"
#include "lodfile/OptionGridModel.h"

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

// The position in a file dialog's title: "Load slot: 3 from ...",
// "Save frame/slot: MF/Slot-3 as ...".
std::string PositionInTitle(const std::string& title) {
  const std::size_t colon = title.find(": ");
  if (colon == std::string::npos) return {};
  const std::size_t start = colon + 2;
  std::size_t end = title.rfind(" from ...");
  if (end == std::string::npos || end < start) end = title.rfind(" as ...");
  if (end == std::string::npos || end < start) return {};
  return title.substr(start, end - start);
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
}

ConsolePort::~ConsolePort() {
  progress_.reset();
  SetUiPort(nullptr);
}

void ConsolePort::ToStderr(const std::string& text) {
  // A progress line in the way is taken down first; the next update draws
  // it again.
  progress_->Clear();
  std::cerr << text << '\n' << std::flush;
}

void ConsolePort::Say(const std::string& text, bool isError) {
  if (isError || !behaviour_.quiet) ToStderr("tavrel-cli: " + text);
  shown_.push_back({isError ? "cli-error" : "cli", "tavrel-cli", 0, text, {}, {}});
}

void ConsolePort::ShowErrorDialog(const ErrorDialogContent& content) {
  ++errorCount_;
  ShownMessage m{KindName(content.kind), content.title, content.code, PlainLines(content.message),
                 PlainLines(content.detail), {}};
  std::string text = m.title + " [" + std::to_string(m.code) + "]: " + m.text;
  if (!m.detail.empty()) text += "\n" + m.detail;
  ToStderr(text);
  shown_.push_back(std::move(m));
}

bool ConsolePort::Answer(const std::string& caption, const std::string& text) {
  const std::string question = (caption.empty() ? "" : caption + ": ") + PlainLines(text);
  bool yes = false;
  if (behaviour_.yes) {
    yes = true;
    if (!behaviour_.quiet) ToStderr(question + " Yes");
  } else if (behaviour_.canAsk) {
    progress_->Clear();
    const auto reply = ReadAnswerLine(question + " [y/N] ");
    yes = reply && (*reply == "y" || *reply == "Y" || *reply == "yes" || *reply == "Yes");
  } else {
    // Said even when quiet: it decides what happens next.
    ToStderr(question + " No (no terminal to ask; --yes answers Yes)");
  }
  shown_.push_back({"question", caption, 0, PlainLines(text), {}, yes ? "Yes" : "No"});
  return yes;
}

int ConsolePort::AskYesNoDialog(const std::string& text) {
  return Answer("Tavrel", text) ? kResultYes : kResultNo;
}

int ConsolePort::ShowMessageBox(const MessageBoxContent& content) {
  if (content.buttons == MessageButtons::YesNo)
    return Answer(content.caption, content.text) ? kResultYes : kResultNo;

  ShownMessage m{"message", content.caption, 0, PlainLines(content.text), {}, {}};
  if (content.ownedByMainWindow) {
    // What a command ends with: its result, on stdout.
    if (!behaviour_.quiet && !behaviour_.json) {
      progress_->Clear();
      std::cout << m.text << '\n' << std::flush;
    }
  } else {
    const bool alarming =
        content.icon == MessageIcon::Stop || content.icon == MessageIcon::Exclamation;
    if (alarming || !behaviour_.quiet) ToStderr(m.title + ": " + m.text);
  }
  shown_.push_back(std::move(m));
  return kResultOk;
}

void ConsolePort::OpenScanningDialog() { progress_->Show("Scanning for VXI devices: 0 devices found."); }

void ConsolePort::SetScanningCount(int count) {
  progress_->Show("Scanning for VXI devices: " + std::to_string(count) + " devices found.");
}

void ConsolePort::CloseScanningDialog() { progress_->Clear(); }

void ConsolePort::OpenArchiveProgress(const std::string& title) {
  progressTitle_ = title;
  progress_->Show(title);
}

void ConsolePort::SetArchiveBlockCount(int blocks) {
  progress_->Show(progressTitle_ + ": " + std::to_string(blocks) + " blocks");
}

void ConsolePort::CloseArchiveProgress() { progress_->Clear(); }

void ConsolePort::OpenLoadProgress(const std::string& title, unsigned /*barColour*/,
                                   const std::string& activity) {
  progressTitle_ = title;
  progressActivity_ = activity;
  progress_->Show(title + ": " + activity);
}

void ConsolePort::SetLoadProgress(const std::string& percentText, double fraction) {
  progress_->Show(progressTitle_ + ": " + progressActivity_ + " " +
                  ProgressLine::Bar(fraction, percentText));
}

void ConsolePort::CloseLoadProgress() { progress_->Clear(); }

std::optional<std::string> ConsolePort::ChooseFile(const FileDialogRequest& request) {
  const std::string position = PositionInTitle(request.title);
  auto it = fileAnswers_.begin();
  while (it != fileAnswers_.end() && !(it->mode == request.mode && it->position == position)) ++it;
  if (it == fileAnswers_.end()) {
    Say("no file given for \"" + request.title + "\"; left out", true);
    return std::nullopt;
  }
  const std::string path = it->path;
  fileAnswers_.erase(it);

  if (request.fileMustExist && !Exists(path)) {
    Say(path + ": no such file; left out", true);
    return std::nullopt;
  }
  if (request.overwritePrompt && Exists(path) &&
      !Answer(request.title, path + " already exists.\nDo you want to replace it?"))
    return std::nullopt;
  return path;
}

bool ConsolePort::RunBuildDialog(BuildLodForm& form) {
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
