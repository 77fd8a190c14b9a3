// The rules of the build information dialog (Build LOD file): the five
// texts, when OK is enabled, the file choices, the option strings editor and
// the checks made on OK. The front end binds its widgets to this form.
#pragma once

#include <cstdint>
#include <string>

#include "forms/OptionGridModel.h"
#include "report/HelpTopics.h"

namespace tavrel {

class BuildLodForm {
 public:
  static constexpr int kHelpContext = kHelpTopicBuildInformation;
  static constexpr int kOptionEditorHelpContext = kHelpTopicOptionStrings;
  static constexpr std::size_t kVersionTextMax = 7;  // what the edit takes

  // The dialog opens: its help topic becomes current.
  void OnInitDialog();

  // The edits; the front end passes every change and asks IsOkEnabled().
  void SetModelIdText(const std::string& text) { modelIdText_ = text; }
  void SetNomenclature(const std::string& text) { nomenclature_ = text; }
  void SetVersionText(const std::string& text) { versionText_ = text.substr(0, kVersionTextMax); }
  void SetOutputPath(const std::string& path) { outputPath_ = path; }
  void SetInputPath(const std::string& path) { inputPath_ = path; }
  const std::string& ModelIdText() const { return modelIdText_; }
  const std::string& Nomenclature() const { return nomenclature_; }
  const std::string& VersionText() const { return versionText_; }
  const std::string& OutputPath() const { return outputPath_; }
  const std::string& InputPath() const { return inputPath_; }

  // OK is enabled when none of the five texts is empty.
  bool IsOkEnabled() const;

  // "Select Lod File" and "Select HexFile": the file dialogs; a confirmed
  // choice fills the matching edit.
  void SelectLodFile();
  void SelectHexFile();
  // "Define Option Strings": the editor, which keeps its texts while this
  // form lives; OK marks the option strings as defined, Cancel drops what
  // was typed in it this time.
  void DefineOptionStrings();
  // F1.
  void OnHelp() const;

  // The output path gets ".LOD" unless it ends in it (a typed name is an
  // image file whatever it ends in: "DSO-2.5"). Then the checks in order,
  // each showing its message: model ID (154, 155,
  // 156, 192 for 0), version (157, 158), the input file exists (169) and is
  // a regular file (187 with its path), the output is not the input file,
  // by identity (189), and is a regular file or missing (187 with its path),
  // and every header text reads back as typed: no control character (190),
  // not blank (191), its line short enough (186), each with the line's key.
  // True closes the dialog.
  bool OnOK();

  // Accepted values, valid after OnOK returned true.
  std::uint16_t ModelId() const { return modelId_; }
  int VersionMajor() const { return versionMajor_; }
  int VersionMinor() const { return versionMinor_; }
  bool OptionsDefined() const { return optionsDefined_; }
  // Whether the file dialog already asked before replacing the output as
  // it now stands.
  bool ReplaceConfirmed() const { return !outputPath_.empty() && outputPath_ == confirmedOutput_; }
  OptionGridModel& OptionStrings() { return optionStrings_; }
  const OptionGridModel& OptionStrings() const { return optionStrings_; }

 private:
  bool FilesUsable() const;
  bool HeaderLinesFit() const;

  std::string modelIdText_;
  std::string nomenclature_;
  std::string versionText_;
  std::string outputPath_;
  std::string inputPath_;
  bool optionsDefined_ = false;
  std::string confirmedOutput_;  // chosen in the file dialog, which asked
  OptionGridModel optionStrings_;
  std::uint16_t modelId_ = 0;
  int versionMajor_ = 0;
  int versionMinor_ = 0;
};

}  // namespace tavrel
