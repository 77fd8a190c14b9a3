// The HEX-to-LOD build. The input gives the dialog's texts (model ID,
// nomenclature, version, option descriptions) and the HEX file. When the
// dialog accepts them and the file is written, its header must read back
// with what was typed (the blanks around a value are not part of it in the
// format), and its body must be the HEX text with each
// CR LF turned into LF, up to a Ctrl-Z.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "lodfile/FileHeader.h"
#include "engine/BuildLodFile.h"
#include "forms/BuildLodForm.h"
#include "platform/StdioFile.h"

namespace {

std::string TextMode(std::string_view raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == 0x1A) break;
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  fuzz::InputPieces pieces(data, size);
  BuildLodForm form;
  form.OnInitDialog();
  form.SetModelIdText(pieces.Piece());
  form.SetNomenclature(pieces.Piece());
  form.SetVersionText(pieces.Piece());
  const std::uint8_t optionCount = pieces.Byte() % 17;
  std::vector<std::string> options(OptionGridModel::kRowCount);
  for (int i = 0; i < optionCount; ++i) {
    const int bit = pieces.Byte() % OptionGridModel::kRowCount;
    options[static_cast<std::size_t>(bit)] = pieces.Piece();
  }
  if (optionCount > 0) {
    fuzz::AnswerOptionStrings(options);
    form.DefineOptionStrings();
  }
  const std::string hex(pieces.Rest());
  form.SetInputPath(fuzz::WriteScratchFile("FIRMWARE.HEX", hex));
  const std::string output = fuzz::ScratchDir() + "/FIRMWARE.LOD";
  ::unlink(output.c_str());
  form.SetOutputPath(output);
  if (!form.IsOkEnabled() || !form.OnOK()) return 0;

  if (!WriteLodFromHex(form)) {
    fuzz::Check(!fuzz::ShownCodes().empty(), "the build failed without a message");
    return 0;
  }
  UniqueFile file = OpenFile(output, "rb");
  fuzz::Check(static_cast<bool>(file), "the built file does not open");
  CFileHeader header;
  fuzz::Check(header.ReadHeader(file.get()), "the built header does not read back");
  fuzz::Check(header.GetModelID() == form.ModelId(), "model ID");
  fuzz::Check(header.GetNomenclature() == Trimmed(form.Nomenclature()), "nomenclature");
  fuzz::Check(header.GetFileType() == LOD_FILE, "file type");
  fuzz::Check(header.GetVersionMajor() == form.VersionMajor() &&
                  header.GetVersionMinor() == form.VersionMinor(),
              "version");
  for (int n = 0; n < OptionGridModel::kRowCount; ++n) {
    const std::string expected = form.OptionsDefined() ? Trimmed(form.OptionStrings().GetOptionString(n)) : "";
    fuzz::Check(header.GetOptionString(n) == expected, "option bit " + std::to_string(n));
  }
  std::string body;
  for (int c; (c = std::fgetc(file.get())) != EOF;) body += static_cast<char>(c);
  fuzz::Check(body == TextMode(hex), "the body is not the HEX text");
  return 0;
}
