#include "operations/BuildLodFile.h"

#include "lodfile/HexToLod.h"
#include "operations/BuildLodForm.h"
#include "port/UiPort.h"

namespace tavrel {

void BuildLodFileCommand() {
  BuildLodForm form;
  // After a failure the dialog opens again with what the user entered, so
  // that only the cause has to be mended; Cancel ends the command.
  while (Ui().RunBuildDialog(form)) {
    if (WriteLodFromHex(form)) {
      ReportLodWritten(form.OutputPath());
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
  if (form.OptionsDefined()) request.optionStrings = &form.OptionStrings();
  request.inputPath = form.InputPath();
  request.outputPath = form.OutputPath();
  return WriteLodFromHex(request);
}

}  // namespace tavrel
