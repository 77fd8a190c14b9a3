#include "engine/BuildLodFile.h"

#include "forms/FormPort.h"
#include "lodfile/HexToLod.h"
#include "forms/BuildLodForm.h"
#include "engine/SignedBuild.h"
#include "platform/ReplacingFile.h"
#include "port/UiPort.h"

namespace tavrel {

namespace {

// A file already at the output path goes only after the user said so;
// the file dialog's own question counts.
bool MayReplaceOutput(const BuildLodForm& form) {
  if (form.ReplaceConfirmed() || KindOfTarget(form.OutputPath()) == TargetKind::Missing)
    return true;
  MessageBoxContent box;
  box.caption = "Tavrel - Build Information";
  box.text = form.OutputPath() + " already exists.\nDo you want to replace it?";
  box.buttons = MessageButtons::YesNo;
  box.icon = MessageIcon::Exclamation;
  return Ui().ShowMessageBox(box) == Answer::Yes;
}

}  // namespace

void BuildLodFileCommand() {
  BuildLodForm form;
  // After a failure the dialog opens again with what the user entered, so
  // that only the cause has to be mended; Cancel ends the command.
  while (Forms().RunBuildDialog(form)) {
    if (!MayReplaceOutput(form)) continue;
    if (WriteLodFromHex(form)) {
      ReportBuiltImage(form.OutputPath());  // trust guard
      return;
    }
  }
}

std::string LodWrittenText(const std::string& path) {
  return "Build of LOD file complete.\n\nFile written: " + path;
}

void ReportLodWritten(const std::string& path) {
  Ui().Beep();
  MessageBoxContent box;
  box.text = LodWrittenText(path);
  box.caption = "Tavrel";
  box.buttons = MessageButtons::Ok;
  box.ownedByMainWindow = true;
  Ui().ShowMessageBox(box);
}

bool WriteLodFromHex(const BuildLodForm& form) {
  HexToLodRequest request;
  request.modelId = form.ModelId();
  request.nomenclature = form.Nomenclature();
  request.versionMajor = form.VersionMajor();
  request.versionMinor = form.VersionMinor();
  if (form.OptionsDefined()) request.optionStrings = form.OptionStrings().OptionStrings();
  request.inputPath = form.InputPath();
  request.outputPath = form.OutputPath();
  return WriteLodFromHex(request);
}

}  // namespace tavrel
