/*
 * Drives the build-LOD command through a ScriptedPort that answers dialogs and records the
 * messages, errors and file requests raised. The fixture writes a HEX file of two S3 records and
 * an S7 end record, with CR LF line ends and a Ctrl-Z followed by more text. Each test either runs
 * BuildLodFileCommand with scripted dialog answers, or fills a BuildLodForm directly and calls
 * OnOK and WriteLodFromHex. Together they cover the header written, replacing an existing output,
 * signing with the settings' key, the ordered OK checks and their codes, refusing the HEX file
 * itself or non-regular files, and the copy-buffer and text-mode helpers.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "lodfile/CopyBuffer.h"
#include "lodfile/FileHeader.h"
#include "lodfile/FirmwareSignature.h"
#include "lodfile/LodExtension.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/TextModeReader.h"
#include "engine/BuildLodFile.h"
#include "forms/BuildLodForm.h"
#include "platform/Settings.h"
#include "platform/StdioFile.h"
#include "report/ErrorReporting.h"

namespace tavrel {
namespace {

using test::BuildDialogScript;
using test::OptionStringsScript;
using test::PatternBytes;
using test::ReadWholeFile;
using test::S3Record;
using test::ScriptedPort;
using test::TempDir;
using test::WriteWholeFile;

// Puts a CR before every LF, turning LF text into the CR LF form of the tool chain's files.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The messages of the build dialog's checks that name a header line.
const std::map<unsigned, std::string> kTexts = {
    {186, "This text is too long for the header of a .LOD file.\n\nA header line holds at most "
          "124 characters, its name and colon included."},
    {190, "This text holds a line break or another control character.\n\nThe header of a .LOD "
          "file cannot hold it."},
    {191, "This text is empty or holds only blanks.\n\nThe header of a .LOD file needs a value "
          "here."},
};

// Each test gets a fresh temporary folder from dir_, with the HEX file already written and the
// output named but not yet created.
class BuildLodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // body_ stays in LF form, so it can be compared directly with the body of the built file.
    body_ = S3Record(0x4200000, PatternBytes(16)) + S3Record(0x4200010, PatternBytes(16, 3)) +
            "S70504200000D6\n";
    hex_ = dir_.File("FIRMWARE.HEX");
    lod_ = dir_.File("OUT.LOD");
    // The tool chain's output: CR LF line ends, a Ctrl-Z and padding after it.
    WriteWholeFile(hex_, WithCrLf(body_) + "\x1A" + "S3 after the end\r\n");
  }
  // These defaults pass every OK check; tests change one field to reach a given error.
  BuildDialogScript Script() const {
    BuildDialogScript s;
    s.modelId = "x1234";
    s.nomenclature = "Example Module";
    s.version = "01.02";
    s.outputPath = lod_;
    s.inputPath = hex_;
    return s;
  }
  // Sets the fields as if they were typed into the dialog, without calling OnOK, so each test
  // chooses which checks run.
  BuildLodForm AcceptedForm(const BuildDialogScript& s) {
    BuildLodForm form;
    form.SetModelIdText(s.modelId);
    form.SetNomenclature(s.nomenclature);
    form.SetVersionText(s.version);
    form.SetOutputPath(s.outputPath);
    form.SetInputPath(s.inputPath);
    return form;
  }
  // The header lines up to END_HEADER and the body after it.
  void Split(const std::string& text, std::vector<std::string>& lines, std::string& body) {
    // The text is split at CR LF up to END_HEADER:, and the test fails if no such line ends the
    // header; what follows is returned untouched as the body.
    lines.clear();
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << text;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
      if (lines.back() == "END_HEADER:") break;
    }
    body = text.substr(start);
  }

  TempDir dir_;
  std::string body_;
  std::string hex_;
  std::string lod_;
};

TEST_F(BuildLodTest, BuildsHeaderAndLfBodyFromACrLfHexFile) {
  ScriptedPort port;
  WriteWholeFile(lod_, "an older file that the build replaces");
  auto script = Script();
  script.defineOptions = true;
  port.AnswerBuildDialog(script);
  // Option strings for bits 2, 7 and 12 with OK pressed, which become OPTION_BIT lines in bit
  // order.
  port.AnswerOptionStrings({{{2, "Two"}, {7, "Seven"}, {12, "Twelve"}}, true});
  port.AnswerMessageBox(Answer::Yes);  // replace the older file
  BuildLodFileCommand();
  // No error codes, and a wait-cursor depth back at zero, show that every wait cursor the build
  // showed was also removed.
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{}) << port.Transcript();
  EXPECT_EQ(port.WaitCursorDepth(), 0);

  std::vector<std::string> lines;
  std::string body;
  Split(ReadWholeFile(lod_), lines, body);
  // Eleven lines: model ID, nomenclature, burn file, file type, three option lines, two
  // time-dependent lines, the version and END_HEADER.
  ASSERT_EQ(lines.size(), 11u);
  // The model ID typed as x1234 is read as hex and written as decimal 4660.
  EXPECT_EQ(lines[0], "MODEL_ID:4660");
  EXPECT_EQ(lines[1], "NOMENCLATURE:Example Module");
  EXPECT_EQ(lines[2], "BURN_FILE:NONE");
  EXPECT_EQ(lines[3], "FILE_TYPE:LOAD");
  EXPECT_EQ(lines[4], "OPTION_BIT2:Two");
  EXPECT_EQ(lines[5], "OPTION_BIT7:Seven");
  EXPECT_EQ(lines[6], "OPTION_BIT12:Twelve");
  EXPECT_EQ(lines[7].substr(0, 12), "CREATE_DATE:");
  // The date depends on when the test runs, so only its length is checked: eight characters after
  // the 12-character name; the next line likewise is checked only by its length of 18.
  EXPECT_EQ(lines[7].size(), 12u + 8u);
  EXPECT_EQ(lines[8].size(), 12u + 6u);
  // Version 01.02 is written without leading zeros, as 1.2.
  EXPECT_EQ(lines[9], "FW_VERSION:1.2");
  EXPECT_EQ(body, body_);  // LF line ends, nothing after the Ctrl-Z

  // The program loads what it built.
  UniqueFile file = OpenFile(lod_, "rb");
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_EQ(header.GetOptionString(12), "Twelve");
  // The header reads back and the body validates, so the program accepts the file it built.
  EXPECT_TRUE(ValidateLodBody(file.get()));
}

// An existing output is replaced only after Yes; No opens the dialog again
// with the file kept. A name the file dialog gave was asked about there.
TEST_F(BuildLodTest, AnExistingOutputIsReplacedOnlyAfterYes) {
  {
    // No to the replace question reopens the dialog, and the scripted Cancel there ends the
    // command with the old file intact.
    ScriptedPort port;
    WriteWholeFile(lod_, "an older file");
    port.AnswerBuildDialog(Script());
    port.AnswerMessageBox(Answer::No);
    auto cancel = Script();
    cancel.pressOk = false;
    port.AnswerBuildDialog(cancel);
    BuildLodFileCommand();
    EXPECT_EQ(ReadWholeFile(lod_), "an older file");
    const auto boxes = port.EventsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, lod_ + " already exists.\nDo you want to replace it?");
  }
  {
    // A name picked in the Save dialog counts as confirmed, since that dialog asks about
    // overwriting; setting another path drops the confirmation.
    ScriptedPort port;
    BuildLodForm form;
    port.AnswerFile(lod_);
    form.SelectLodFile();
    EXPECT_TRUE(form.ReplaceConfirmed());
    form.SetOutputPath(dir_.File("OTHER.LOD"));
    EXPECT_FALSE(form.ReplaceConfirmed());
  }
}

// The window's build signs with the settings' key: its entry goes into the
// catalog of the image's folder, and only the matching public key verifies
// it, only while the image is unchanged.
TEST_F(BuildLodTest, TheSettingsKeySignsTheBuiltImage) {
  // An ed25519 pair as jcat-tool keeps it: the raw secret and public keys.
  EVP_PKEY* pair = nullptr;
  // Makes a fresh ed25519 pair and writes only the raw 32-byte keys: the secret one where the
  // settings point, the public one into keys/.
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  ASSERT_TRUE(context != nullptr && EVP_PKEY_keygen_init(context) == 1 &&
              EVP_PKEY_keygen(context, &pair) == 1);
  EVP_PKEY_CTX_free(context);
  std::string secret(32, '\0'), pub(32, '\0');
  std::size_t secretSize = 32, pubSize = 32;
  EVP_PKEY_get_raw_private_key(pair, reinterpret_cast<unsigned char*>(secret.data()), &secretSize);
  EVP_PKEY_get_raw_public_key(pair, reinterpret_cast<unsigned char*>(pub.data()), &pubSize);
  EVP_PKEY_free(pair);
  const std::string key = dir_.File("secret.ed25519");
  WriteWholeFile(key, secret);
  std::filesystem::create_directories(dir_.File("keys"));
  std::filesystem::create_directories(dir_.File("none"));
  WriteWholeFile(dir_.File("keys/lab.ed25519"), pub);

  Settings& settings = CurrentSettings();
  // The global settings are saved here and restored after the build, so the signing key does not
  // carry into later tests.
  const Settings saved = settings;
  settings.signingKey = key;
  {
    ScriptedPort port;
    port.AnswerBuildDialog(Script());
    BuildLodFileCommand();
    const auto boxes = port.EventsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 1u) << port.Transcript();
    // The message about the written file also names the key and the catalog, firmware.jcat, in the
    // image's folder.
    EXPECT_EQ(boxes[0].text, LodWrittenText(lod_) + "\nSigned with " + key + " into " +
                                 dir_.File("firmware.jcat"));
  }
  settings = saved;

  ImageSignature signature = CheckImageSignature(lod_, dir_.File("keys"));
  EXPECT_EQ(signature.state, ImageSignature::State::Signed) << signature.reason;
  EXPECT_EQ(signature.signer, "lab.ed25519");
  EXPECT_EQ(signature.catalog, dir_.File("firmware.jcat"));
  // A folder with no keys gives Invalid rather than unsigned, with a reason that names the missing
  // trusted key.
  signature = CheckImageSignature(lod_, dir_.File("none"));
  EXPECT_EQ(signature.state, ImageSignature::State::Invalid);
  EXPECT_NE(signature.reason.find("no trusted key or certificate"), std::string::npos) << signature.reason;
  // One appended byte changes the image, so the signature in the catalog no longer verifies.
  WriteWholeFile(lod_, ReadWholeFile(lod_) + "\n");
  signature = CheckImageSignature(lod_, dir_.File("keys"));
  EXPECT_EQ(signature.state, ImageSignature::State::Invalid);
  EXPECT_NE(signature.reason.find("does not verify"), std::string::npos) << signature.reason;
}

TEST_F(BuildLodTest, NoOptionLinesWithoutTheEditorsOk) {
  ScriptedPort port;
  auto script = Script();
  script.defineOptions = true;
  port.AnswerBuildDialog(script);
  // Cancel in the option editor leaves the options undefined even after typing, so no OPTION_BIT
  // line is written.
  port.AnswerOptionStrings({{{0, "typed, then Cancel"}}, false});
  BuildLodFileCommand();
  EXPECT_EQ(ReadWholeFile(lod_).find("OPTION_BIT"), std::string::npos);
}

TEST_F(BuildLodTest, CancelWritesNothing) {
  ScriptedPort port;
  auto script = Script();
  script.pressOk = false;
  port.AnswerBuildDialog(script);
  BuildLodFileCommand();
  EXPECT_FALSE(std::filesystem::exists(lod_));
}

TEST_F(BuildLodTest, EditsAbandonedWithCancelAreDropped) {
  ScriptedPort port;
  BuildLodForm form = AcceptedForm(Script());
  port.AnswerOptionStrings({{{3, "first"}}, true});
  form.DefineOptionStrings();
  // The second edit is cancelled, so the options from the first OK stay and the cancelled ones are
  // dropped.
  port.AnswerOptionStrings({{{3, "edited"}, {9, "new"}}, false});
  form.DefineOptionStrings();
  // The form's help context is still set after the option editor closes.
  EXPECT_EQ(HelpContext, BuildLodForm::kHelpContext);
  EXPECT_TRUE(form.OptionsDefined());  // the earlier OK still counts
  ASSERT_TRUE(form.OnOK());
  ASSERT_TRUE(WriteLodFromHex(form));
  const std::string text = ReadWholeFile(lod_);
  EXPECT_NE(text.find("OPTION_BIT3:first\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("edited"), std::string::npos) << text;
  EXPECT_EQ(text.find("OPTION_BIT9"), std::string::npos) << text;
}

TEST_F(BuildLodTest, OkEnabledOnlyWithAllFiveTexts) {
  const auto full = Script();
  EXPECT_TRUE(AcceptedForm(full).IsOkEnabled());
  // Clearing each of the five texts in turn must disable OK.
  for (int empty = 0; empty < 5; ++empty) {
    auto s = full;
    std::string* fields[] = {&s.modelId, &s.nomenclature, &s.version, &s.outputPath,
                             &s.inputPath};
    fields[empty]->clear();
    EXPECT_FALSE(AcceptedForm(s).IsOkEnabled()) << empty;
  }
  BuildLodForm form;
  form.SetVersionText("123.4567");
  EXPECT_EQ(form.VersionText(), "123.456");  // the edit takes 7 characters
}

TEST_F(BuildLodTest, ChecksOnOkInOrder) {
  // NOMENCLATURE: is 13 characters long, so longest exactly fills kHeaderLineTextMax and longName
  // goes one character over.
  const std::string longName(kHeaderLineTextMax - 13 + 1, 'N');
  const std::string longest(kHeaderLineTextMax - 13, 'N');
  struct Case {
    const char* name;
    std::string modelId, version, input, nomenclature;
    std::vector<unsigned> codes;
    std::string detail;
  };
  const std::string missing = dir_.File("MISSING.HEX");
  // Several cases break more than one field, and the single expected code shows which check runs
  // first. Model ID comes before version, the version before the missing HEX file, and that before
  // the nomenclature. A control character is reported before the length.
  const Case cases[] = {
      {"model ID letter first", "12A", "x", missing, longName, {154}, ""},
      {"model ID too large", "70000", "1.2", hex_, "M", {155}, ""},
      {"model ID hex letter", "xG1", "1.2", hex_, "M", {156}, ""},
      {"version malformed", "5", "1.", missing, longName, {157}, ""},
      {"version too large", "5", "256.0", hex_, "M", {158}, ""},
      {"hex file missing", "5", "1.2", missing, longName, {169}, ""},
      {"nomenclature too long", "5", "1.2", hex_, longName, {186}, "NOMENCLATURE"},
      {"longest nomenclature", "5", "1.2", hex_, longest, {}, ""},
      {"model ID 0", "0", "255.255", hex_, "M", {192}, ""},
      {"model ID x0", "x0", "1.2", missing, longName, {192}, ""},
      {"nomenclature with a line break", "5", "1.2", hex_, "One\nTwo", {190}, "NOMENCLATURE"},
      {"nomenclature with a CR", "5", "1.2", hex_, "One\r", {190}, "NOMENCLATURE"},
      {"nomenclature with a NUL", "5", "1.2", hex_, std::string("A\0B", 3), {190},
       "NOMENCLATURE"},
      {"nomenclature with a tab", "5", "1.2", hex_, "A\tB", {190}, "NOMENCLATURE"},
      {"nomenclature of blanks", "5", "1.2", hex_, "   ", {191}, "NOMENCLATURE"},
      {"line break in a long nomenclature", "5", "1.2", hex_, longName + "\n", {190},
       "NOMENCLATURE"},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    auto s = Script();
    s.modelId = c.modelId;
    s.version = c.version;
    s.inputPath = c.input;
    s.nomenclature = c.nomenclature;
    BuildLodForm form = AcceptedForm(s);
    // OnInitDialog sets the help context, so success can be seen to set it back to 0.
    form.OnInitDialog();
    EXPECT_EQ(form.OnOK(), c.codes.empty()) << c.name;
    EXPECT_EQ(port.ErrorCodes(), c.codes) << c.name;
    if (c.codes.empty()) {
      EXPECT_EQ(HelpContext, 0) << c.name;  // was 137 while open
    }
    // Header-line errors raise a single ErrorText event that names the header field and carries
    // the message from kTexts.
    if (!c.detail.empty()) {
      ASSERT_EQ(port.Events().size(), 1u);
      EXPECT_EQ(port.Events()[0].kind, "ErrorText");
      EXPECT_EQ(port.Events()[0].detail, c.detail);
      EXPECT_EQ(port.Events()[0].text, kTexts.at(c.codes.at(0)));
    }
  }
}

TEST_F(BuildLodTest, BlankOrBrokenOptionDescriptionsAreRefused) {
  const struct {
    std::string text;
    unsigned code;
  } cases[] = {{" \t", 190}, {"    ", 191}, {"two\nlines", 190}, {std::string("a\0b", 3), 190}};
  for (const auto& c : cases) {
    ScriptedPort port;
    BuildLodForm form = AcceptedForm(Script());
    port.AnswerOptionStrings({{{4, "fine"}, {11, c.text}}, true});
    form.DefineOptionStrings();
    EXPECT_FALSE(form.OnOK()) << c.code;
    EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{c.code});
    ASSERT_EQ(port.EventsOf("ErrorText").size(), 1u);
    // The error names the refused option's header line, OPTION_BIT11, not the well-formed bit 4.
    EXPECT_EQ(port.EventsOf("ErrorText")[0].detail, "OPTION_BIT11");
  }
}

TEST_F(BuildLodTest, LongOptionDescriptionsAreRefusedOnlyWhenDefined) {
  ScriptedPort port;
  BuildLodForm form = AcceptedForm(Script());
  // A description as long as the whole line limit exceeds it once OPTION_BIT9: is added, but it is
  // refused only after the editor's OK defines it.
  port.AnswerOptionStrings({{{9, std::string(kHeaderLineTextMax, 'o')}}, false});
  form.DefineOptionStrings();
  EXPECT_TRUE(form.OnOK());  // not defined: no option lines are written
  port.AnswerOptionStrings({{{9, std::string(kHeaderLineTextMax, 'o')}}, true});
  form.DefineOptionStrings();
  EXPECT_FALSE(form.OnOK());
  ASSERT_FALSE(port.Events().empty());
  EXPECT_EQ(port.Events().back().detail, "OPTION_BIT9");
}

TEST_F(BuildLodTest, TheLongestAcceptedHeaderLoads) {
  ScriptedPort port;
  auto s = Script();
  // The longest nomenclature that OK accepts must also read back through ReadHeader without any
  // event.
  s.nomenclature = std::string(kHeaderLineTextMax - 13, 'N');
  s.modelId = "1";
  BuildLodForm form = AcceptedForm(s);
  ASSERT_TRUE(form.OnOK());
  ASSERT_TRUE(WriteLodFromHex(form));
  UniqueFile file = OpenFile(lod_, "rb");
  CFileHeader header;
  EXPECT_TRUE(header.ReadHeader(file.get()));
  EXPECT_TRUE(port.Events().empty());
  EXPECT_EQ(header.GetModelID(), 1u);
  EXPECT_STREQ(header.GetNomenclature(), s.nomenclature.c_str());
}

TEST_F(BuildLodTest, FileDialogs) {
  ScriptedPort port;
  BuildLodForm form;
  // The requests come in order: Save for the LOD file, a cancelled Open for the HEX file, then an
  // Open that picks it. The cancelled request changes no path.
  form.OnInitDialog();
  port.AnswerFile(lod_);
  form.SelectLodFile();
  port.AnswerFile(std::nullopt);
  form.SelectHexFile();
  port.AnswerFile(hex_);
  form.SelectHexFile();
  EXPECT_EQ(form.OutputPath(), lod_);
  EXPECT_EQ(form.InputPath(), hex_);
  EXPECT_EQ(HelpContext, BuildLodForm::kHelpContext);
  ASSERT_EQ(port.FileRequests().size(), 3u);
  const auto& lod = port.FileRequests()[0];
  EXPECT_EQ(lod.mode, FileDialogMode::Save);
  EXPECT_EQ(lod.defaultExt, "LOD");
  EXPECT_EQ(lod.defaultName, "*.LOD");
  EXPECT_EQ(lod.filters, (std::vector<FileFilter>{{"Archive File (*.LOD)", {"*.LOD"}}}));
  EXPECT_TRUE(lod.overwritePrompt && lod.pathMustExist);
  const auto& hex = port.FileRequests()[1];
  EXPECT_EQ(hex.mode, FileDialogMode::Open);
  EXPECT_EQ(hex.defaultExt, "HEX");
  EXPECT_EQ(hex.defaultName, "*.HEX");
  EXPECT_EQ(hex.filters, (std::vector<FileFilter>{{"Hex firmware file (*.HEX)", {"*.HEX"}}}));
  EXPECT_TRUE(hex.fileMustExist);
  EXPECT_FALSE(hex.overwritePrompt);

  form.OnHelp();
  // Help opens topic 137, the form's help context.
  EXPECT_EQ(port.EventsOf("Help").at(0).code, 137u);
}

TEST_F(BuildLodTest, FailuresNameTheirPath) {
  {
    ScriptedPort port;
    auto s = Script();
    // A folder that does not exist makes the output fail to open with code 151; the detail is the
    // path followed by the system's error text.
    s.outputPath = dir_.File("no-such-folder/OUT.LOD");
    BuildLodForm form = AcceptedForm(s);
    ASSERT_TRUE(form.OnOK());
    EXPECT_FALSE(WriteLodFromHex(form));
    ASSERT_EQ(port.Events().size(), 1u);
    EXPECT_EQ(port.Events()[0].code, 151u);
    EXPECT_EQ(port.Events()[0].detail, s.outputPath + "\nNo such file or directory");
  }
  {
    // A header that cannot be written leaves the old output as it was.
    ScriptedPort port;
    WriteWholeFile(lod_, "an older file");
    auto s = Script();
    s.nomenclature = "two\nlines";
    BuildLodForm form = AcceptedForm(s);  // OK not pressed: WriteLodFromHex checks again
    EXPECT_FALSE(WriteLodFromHex(form));
    EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{190});
    EXPECT_EQ(ReadWholeFile(lod_), "an older file");
  }
}

// The output named as the HEX file itself, directly or through a link: OK
// refuses it, and the build itself writes nothing.
TEST_F(BuildLodTest, NeverBuildsOntoItsOwnHexFile) {
  const std::string hexBytes = ReadWholeFile(hex_);
  // A symbolic link, a hard link and a path through . and .. must all be recognised as the HEX
  // file itself.
  ASSERT_EQ(::symlink(hex_.c_str(), dir_.File("LINK.LOD").c_str()), 0);
  ASSERT_EQ(::link(hex_.c_str(), dir_.File("HARD.LOD").c_str()), 0);
  const std::string before = dir_.Listing();
  const std::string sameNames[] = {hex_, dir_.File("LINK.LOD"), dir_.File("HARD.LOD"),
                                   dir_.Path() + "/./sub/../FIRMWARE.HEX"};
  // sub is created before the loop so that the ../ path resolves, and removed at the end so the
  // folder listing matches the one taken before.
  std::filesystem::create_directory(dir_.File("sub"));
  for (const std::string& output : sameNames) {
    SCOPED_TRACE(output);
    auto s = Script();
    s.outputPath = output;
    // FIRMWARE.HEX has no LOD extension, so OK appends .LOD and names a different file; only the
    // other three names reach code 189 at OK.
    if (!HasExtension(output, "LOD")) {
      // OK makes it an image file's name, which is another file.
      ScriptedPort port;
      BuildLodForm form = AcceptedForm(s);
      EXPECT_TRUE(form.OnOK());
      EXPECT_EQ(form.OutputPath(), output + ".LOD");
    } else {
      ScriptedPort port;
      BuildLodForm form = AcceptedForm(s);
      EXPECT_FALSE(form.OnOK());
      ASSERT_EQ(port.Events().size(), 1u);
      EXPECT_EQ(port.Events()[0].code, 189u);
      EXPECT_EQ(port.Events()[0].text,
                "The .LOD file cannot be the .HEX file it is built from.\n\nChoose another name "
                "for the .LOD file.");
    }
    {
      ScriptedPort port;
      // WriteLodFromHex repeats the same-file check, so a form that never passed OK still writes
      // nothing.
      EXPECT_FALSE(WriteLodFromHex(AcceptedForm(s)));
      EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{189});
    }
    if (HasExtension(output, "LOD")) {
      ScriptedPort port;  // the dialog stays open: OK refused
      port.AnswerBuildDialog(s);
      BuildLodFileCommand();
      EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{189});
    }
    // After every attempt the HEX bytes and the symbolic link are still as they were.
    EXPECT_EQ(ReadWholeFile(hex_), hexBytes);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("LINK.LOD")));
  }
  std::filesystem::remove(dir_.File("sub"));
  EXPECT_EQ(dir_.Listing(), before);
}

// A FIFO without a writer, an endless device or a folder is refused with
// its path, as HEX file and as output, without waiting on anything.
TEST_F(BuildLodTest, OnlyRegularFiles) {
  // Named as images, so that OK leaves the output's name as it is.
  const std::string fifo = dir_.File("fifo.LOD");
  // Opening a FIFO with no writer for reading blocks, so a test that returns shows the type check
  // does not wait on it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir_.File("folder.LOD");
  std::filesystem::create_directory(folder);
  const std::string device = dir_.File("null.LOD");
  // The link to /dev/null is named like an image, and the check follows it to the device.
  ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
  WriteWholeFile(lod_, "an older file");
  struct Case {
    std::string input, output, refused;
  };
  const Case cases[] = {
      {fifo, lod_, fifo},          {"/dev/zero", lod_, "/dev/zero"}, {folder, lod_, folder},
      {hex_, fifo, fifo},          {hex_, device, device},           {hex_, folder, folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    auto s = Script();
    s.inputPath = c.input;
    s.outputPath = c.output;
    // Each case goes both through OK and straight through WriteLodFromHex, and both must refuse
    // with code 187 and the refused path.
    for (bool throughOk : {true, false}) {
      ScriptedPort port;
      BuildLodForm form = AcceptedForm(s);
      EXPECT_FALSE(throughOk ? form.OnOK() : WriteLodFromHex(form));
      ASSERT_EQ(port.Events().size(), 1u);
      EXPECT_EQ(port.Events()[0].kind, "ErrorText");
      EXPECT_EQ(port.Events()[0].code, 187u);
      EXPECT_EQ(port.Events()[0].text, "This is not a regular file.");
      EXPECT_EQ(port.Events()[0].detail, c.refused);
    }
    EXPECT_EQ(ReadWholeFile(lod_), "an older file");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
}

TEST(CopyBuffer, HalvesWhileMemoryIsShort) {
  std::vector<std::size_t> tried;
  // upTo makes an allocator that records every size asked for and succeeds only up to limit.
  auto upTo = [&tried](std::size_t limit) {
    return [&tried, limit](std::size_t size) {
      tried.push_back(size);
      return size <= limit ? std::make_unique<char[]>(size) : nullptr;
    };
  };
  // Each failed size is halved by integer division: 32767, 16383, 8191, then 4095, the first size
  // under 5000.
  CopyBuffer some = AllocateCopyBuffer(upTo(5000));
  EXPECT_EQ(some.size, 4095u);
  EXPECT_EQ(tried, (std::vector<std::size_t>{32767, 16383, 8191, 4095}));
  tried.clear();
  // When nothing can be allocated, the tries stop after 15 and the buffer tests false.
  CopyBuffer none = AllocateCopyBuffer(upTo(0));
  EXPECT_FALSE(none);
  EXPECT_EQ(tried, (std::vector<std::size_t>{32767, 16383, 8191, 4095, 2047, 1023, 511, 255,
                                             127, 63, 31, 15}));
  // The default allocator gets the full 32767 bytes.
  EXPECT_EQ(AllocateCopyBuffer().size, 32767u);
}

TEST(TextModeReader, CrLfBecomesLfAndCtrlZEnds) {
  struct Case {
    std::string raw;
    std::string text;
  };
  // Only CR LF pairs become LF; a lone CR stays. A Ctrl-Z ends the text even in the middle of a
  // pair, so x, CR, Ctrl-Z gives x followed by CR.
  const Case cases[] = {
      {"a\r\nb\rc\r\n\x1A" "after", "a\nb\rc\n"},
      {"\r", "\r"},
      {"\r\r\n", "\r\n"},
      {"x\r\x1A\r\n", "x\r"},
      {std::string(4095, 'x') + "\r\n" + std::string(5000, 'y'),  // CR LF across blocks
       std::string(4095, 'x') + "\n" + std::string(5000, 'y')},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Read sizes of 1, 3 and 32767 make a CR LF pair fall across separate calls as well as within
    // one.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{32767}}) {
      UniqueFile file(test::OpenMemory(c.raw));
      TextModeReader reader(file.get());
      std::string out;
      std::vector<char> buffer(chunk);
      for (std::size_t got; (got = reader.Read(buffer.data(), chunk)) > 0;)
        out.append(buffer.data(), got);
      EXPECT_FALSE(reader.Failed());
      EXPECT_EQ(out, c.text) << chunk;
    }
  }
}

}  // namespace
}  // namespace tavrel
