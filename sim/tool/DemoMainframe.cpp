/*
 * Writes the demo into a SimDirectory: a two-frame mainframe.yaml, a flash image for each maker's
 * module, TAVREL.DAT database lines, .LOD files in FIRMWARE and a tavrel.conf. A Product row
 * describes a module type once. MakersModule turns a row into a ModuleDesc, and SpecOf turns it
 * into the ImageSpec that BuildImage consumes, for flash images and .LOD files alike.
 * kDemoAccessCodes feeds both AccessCodeLines, which writes a hash per level into tavrel.conf, and
 * DemoAccessCodesText, which prints the codes.
 */
#include "tool/DemoMainframe.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "lodfile/FileHeader.h"
#include "lodfile/S3Records.h"
#include "model/FirmwareImage.h"
#include "model/MainframeFile.h"
#include "model/PowerCycle.h"
#include "model/SRecordLine.h"
#include "model/SerialText.h"
#include "platform/AccessCode.h"
#include "platform/Settings.h"
#include "platform/StdioFile.h"
#include "values/MakerId.h"

namespace tavrel::sim {
namespace {

constexpr std::uint32_t kBaseGen1 = 0x4020000;  // debuggers 1.5 and up
constexpr std::uint32_t kBaseOther = 0x4200000;
constexpr const char* kMakerName = "XQV Instruments";

// The shipped access codes, one per level 1..3.
struct DemoAccessCode {
  int level;
  const char* name;
  const char* option;
  const char* code;
};
// Rows run from level 1 to 3. AccessCodeLines uses only the level of each row, while
// DemoAccessCodesText prints the name, the option and the code.
constexpr DemoAccessCode kDemoAccessCodes[] = {
    {1, "service", "-R", "moonfox"},
    {2, "manufacturing", "-Q", "8231"},
    {3, "engineering", "-K", "7093"},
};

// One of the maker's module types: its database line, its image layout and
// the firmware that waits for it in FIRMWARE (when it has a .LOD).
struct Product {
  const char* nomenclature;
  std::uint16_t model;
  const char* debugger;  // fixes the image base
  std::uint32_t imageSize;
  Version waiting;       // version of the .LOD image
  bool hasLod;
  const char* burnFile;  // TAVREL.DAT field
  std::vector<const char*> options;  // option bit descriptions
  const char* application;
  std::uint32_t seed;

  // ImageBase receives a ModuleDesc whose only set field is debuggerId, so the base depends on the
  // debugger string alone. Products that share a debugger share a base.
  std::uint32_t Base() const {
    ModuleDesc m;
    m.debuggerId = debugger;
    return ImageBase(m);
  }
};

// Fields follow the Product order: nomenclature, model, debugger, image size, waiting version,
// hasLod, burn file, option texts, application id and seed. kRelay is the product with hasLod
// false, and it is the one left out of WriteDemoMainframe's .LOD list.
const Product kDigitizer{"XQV4051", 0x451, "DEBUGGER 1.6", 0x8000, {2, 4}, true, "XQV4051.BRN",
                         {"Second channel", "Deep memory"}, "XQV4051 DIGITIZER {version}", 4051};
const Product kSource{"XQV4052", 0x452, "DEBUGGER 2.0", 0x4000, {1, 2}, true, "NONE", {},
                      "XQV4052 SOURCE {version}", 4052};
const Product kTimer{"XQV4053", 0x453, "DEBUGGER 1.5", 0x6000, {3, 2}, true, "XQV4053.BRN",
                     {"External clock"}, "XQV4053 TIMER {version}", 4053};
const Product kRelay{"XQV4054", 0x454, "DEBUGGER 1.4", 0x3000, {1, 0}, false, "XQV4054.BRN", {},
                     "XQV4054 RELAY {version}", 4054};
// A prototype whose model has no database line of its own: discovery falls
// back to the model-0 line of the maker, XQVDEBUG.
const Product kPrototype{"XQVDEBUG", 0x4FF, "DEBUGGER 1.6", 0x2000, {1, 1}, true, "XQVDEBUG.BRN", {},
                         "XQV PROTOTYPE {version}", 4099};

// The seed mixes product and version. For kDigitizer at 2.4 it is 4051*100 + 2*16+4 = 405136, so
// the digitizer's 2.3 flash image and its 2.4 .LOD get different seeds.
ImageSpec SpecOf(const Product& p, Version version, std::uint32_t serial, std::uint16_t options) {
  ImageSpec spec;
  spec.base = p.Base();
  spec.size = p.imageSize;
  // For model 0x451 the word becomes 0x1451.
  spec.modelWord = static_cast<std::uint16_t>(0x1000 | p.model);  // family bits above the model code
  spec.firmwareMajor = static_cast<std::uint8_t>(version.major);
  spec.firmwareMinor = static_cast<std::uint8_t>(version.minor);
  spec.serial = serial;
  spec.options = options;
  spec.tag = p.nomenclature;
  spec.seed = p.seed * 100 + static_cast<std::uint32_t>(version.major * 16 + version.minor);
  return spec;
}

std::uint32_t Serial(const char* text) { return *ParseSerialText(text); }

// A maker's module of a product, with `installed` firmware in its flash.
ModuleDesc MakersModule(int slot, const Product& p, Mode mode, Version installed, std::uint32_t serial) {
  ModuleDesc m;
  m.slot = slot;
  m.address = slot * 8;
  m.manufacturerId = static_cast<std::uint16_t>(MAKER_VXI_ID);
  m.modelCode = p.model;
  m.manufacturerName = kMakerName;
  m.modelName = p.nomenclature;
  m.mode = mode;
  m.debuggerId = p.debugger;
  m.applicationId = p.application;
  m.firmware = installed;
  m.hardware = Version{1, 0};
  m.serial = serial;
  m.flashSize = 0x20000;
  return m;
}

// The .LOD image of a product, written with the program's own header and
// S-record writers; the body ends with an S7 record.
void WriteLod(const std::string& path, const Product& p) {
  // The .LOD image is built at the product's waiting version with serial 0 and options 0, so it
  // carries nothing specific to a module.
  const auto image = BuildImage(SpecOf(p, p.waiting, 0, 0));
  CFileHeader header;
  header.SetModelID(p.model);
  header.SetNomenclature(p.nomenclature);
  header.SetBurnFile(nullptr);
  header.SetFileType(LOD_FILE);
  for (std::size_t i = 0; i < p.options.size(); ++i) header.SetOptionString(static_cast<int>(i), p.options[i]);
  header.SetDateTime("03012025", "120000");
  header.SetVersion(p.waiting.major, p.waiting.minor);
  UniqueFile file = OpenFile(path, "wb");
  // The S7 trailer carries the product base. It is formatted into a string first and written after
  // the S3 body.
  std::string end;
  AppendS7Record(end, p.Base());
  // The steps short-circuit in order: open, header, S3 body, S7 trailer, close. The first one that
  // fails throws with the path, and anything already written stays.
  if (!file || !header.WriteHeader(file.get()) ||
      !WriteS3Records(file.get(), image.data(), image.size(), p.Base()) ||
      std::fputs(end.c_str(), file.get()) < 0 || !CloseFile(file))
    throw DescriptionError(path + ": cannot be written");
}

// Binary mode keeps '\n' untranslated. Flushing before the stream check makes a failed write
// visible here rather than only at destruction.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) throw DescriptionError(path + ": cannot be written");
}

// Gives one comma-separated line: maker id, maker name, model in decimal, nomenclature, burn file,
// and Y or N for options. kSource's model 0x452 appears as 1106.
std::string DatabaseLine(const Product& p, bool options) {
  return std::to_string(MAKER_VXI_ID) + "," + kMakerName + "," + std::to_string(p.model) + "," + p.nomenclature +
         "," + p.burnFile + "," + (options ? "Y" : "N") + "\n";
}

// The hashes of the shipped codes, written out so that the demo reaches
// every level with the codes DemoAccessCodesText() prints.
std::string AccessCodeLines() {
  std::string lines = "# The shipped access codes (tavrel-sim init --demo prints them).\n";
  // Writes one "KEY = HASH" line per level, with the key from AccessCodeKey and the hash from
  // DefaultAccessCodeHash.
  for (const DemoAccessCode& c : kDemoAccessCodes)
    lines += std::string(AccessCodeKey(c.level)) + " = " + DefaultAccessCodeHash(c.level) + "\n";
  return lines;
}

}  // namespace

void WriteDemoMainframe(const SimDirectory& directory, const std::string& libraryPath,
                        const std::string& toolPath) {
  namespace fs = std::filesystem;
  const std::string dir = directory.Path();
  std::error_code ec;
  // FIRMWARE and ARCHIVE are created before anything else is written.
  fs::create_directories(dir + "/FIRMWARE", ec);
  fs::create_directories(dir + "/ARCHIVE", ec);
  if (ec) throw DescriptionError(dir + ": " + ec.message());

  // Pairs a module with its product so the flash loops can build a matching image. damaged marks
  // the one image that gets cut short.
  struct Placed {
    ModuleDesc module;
    const Product* product;
    bool damaged;  // the image of an interrupted burn
  };
  std::vector<Placed> frame0, frame1;
  // Frame 0 holds slots 1 to 5 in slot order. The debugSerials index relies on this order.
  frame0.push_back({MakersModule(1, kDigitizer, Mode::Debug, {2, 3}, 0), &kDigitizer, false});
  frame0.push_back({MakersModule(2, kSource, Mode::Debug, {1, 1}, 0), &kSource, false});
  frame0.push_back({MakersModule(3, kTimer, Mode::Application, {3, 1}, Serial("AB01234")), &kTimer, false});
  frame0.push_back({MakersModule(4, kPrototype, Mode::Debug, {1, 0}, 0), &kPrototype, false});
  frame0.push_back({MakersModule(5, kRelay, Mode::Debug, {1, 0}, 0), &kRelay, false});
  frame1.push_back({MakersModule(1, kDigitizer, Mode::Application, {2, 4}, Serial("B001500")), &kDigitizer, false});
  ModuleDesc timerDebug = MakersModule(2, kTimer, Mode::Debug, {3, 1}, 0);
  // The debugger is changed after MakersModule. The image still comes from SpecOf, whose base uses
  // kTimer's own debugger.
  timerDebug.debuggerId = "DEBUGGER 1.6";
  frame1.push_back({timerDebug, &kTimer, true});
  frame1.push_back({MakersModule(3, kSource, Mode::Application, {1, 2}, Serial("B001600")), &kSource, false});

  // Serial numbers of the modules in debug mode live in their flash.
  const char* debugSerials[] = {"B001234", "B001235", "", "B001300", "B001400"};

  Mainframe mf;
  FrameDesc main;
  main.number = 0;
  // The frame-0 maker's modules go in first. The two other makers' modules at slots 6 and 7
  // follow.
  for (const auto& p : frame0) main.modules.push_back(p.module);
  ModuleDesc other;  // another maker's message-based module, no firmware of ours
  other.slot = 6;
  other.address = 48;
  other.manufacturerId = 3000;
  other.modelCode = 0x210;
  other.manufacturerName = "Acme Instruments";
  other.modelName = "ACME 6.5 DMM";
  other.applicationId = "ACME DMM 6.5 {version}";
  other.firmware = Version{1, 3};
  other.hardware = Version{2, 0};
  main.modules.push_back(other);
  ModuleDesc registers;  // register-based: no word-serial protocol at all
  registers.slot = 7;
  registers.address = 56;
  registers.manufacturerId = 3001;
  registers.modelCode = 0x077;
  registers.memorySpace = 2;
  registers.deviceClass = DeviceClass::Register;
  registers.manufacturerName = "Vexar";
  main.modules.push_back(registers);
  FrameDesc expansion;
  expansion.number = 1;
  // frame is set on the Placed entries themselves, by reference. The InstallImage loop below
  // therefore also sees frame 1.
  for (auto& p : frame1) {
    p.module.frame = 1;
    expansion.modules.push_back(p.module);
  }
  mf.frames = {main, expansion};
  // mainframe.yaml is saved before any flash file is written.
  directory.Save(mf);

  // Flash contents: each module holds an image of its product.
  for (std::size_t i = 0; i < frame0.size(); ++i) {
    const Placed& p = frame0[i];
    // A debug-mode module gets its serial from debugSerials; an application-mode module repeats
    // the serial in its ModuleDesc.
    const std::uint32_t serial = p.module.mode == Mode::Debug ? Serial(debugSerials[i]) : p.module.serial;
    // Products with option texts (the digitizer and the timer) get option bit 0 set in frame 0.
    // Every frame-1 image uses 0.
    const std::uint16_t options = p.product->options.empty() ? 0 : 0x0001;
    if (!InstallImage(directory, p.module, BuildImage(SpecOf(*p.product, p.module.firmware, serial, options))))
      throw DescriptionError(directory.FlashPath(p.module) + ": cannot be written");
  }
  for (const Placed& p : frame1) {
    // The timer at slot 2 is the only debug-mode module in frame 1, so it alone gets B001700.
    const std::uint32_t serial = p.module.mode == Mode::Debug ? Serial("B001700") : p.module.serial;
    auto image = BuildImage(SpecOf(*p.product, p.module.firmware, serial, 0));
    // Overwrites the image from its middle byte to the end with 0xFF, the way an interrupted burn
    // would leave it.
    if (p.damaged) std::fill(image.begin() + image.size() / 2, image.end(), 0xFF);
    if (!InstallImage(directory, p.module, image))
      throw DescriptionError(directory.FlashPath(p.module) + ": cannot be written");
  }

  std::string database;
  // Four products get database lines under their own models. kPrototype is deliberately absent, so
  // discovery of model 0x4FF must fall to the model-0 line.
  for (const Product* p : {&kDigitizer, &kSource, &kTimer, &kRelay}) database += DatabaseLine(*p, !p->options.empty());
  // The model-0 line stands for every maker's module in its debugger.
  Product anyDebug = kPrototype;
  // The copy keeps XQVDEBUG and its burn file; only the model becomes 0.
  anyDebug.model = 0;
  database += DatabaseLine(anyDebug, false);
  WriteText(dir + "/TAVREL.DAT", database);

  // Writes a .LOD for every product except kRelay.
  for (const Product* p : {&kDigitizer, &kSource, &kTimer, &kPrototype})
    WriteLod(dir + "/FIRMWARE/" + p->nomenclature + ".LOD", *p);

  // The directory is made absolute so that tavrel.conf works from any working directory.
  const std::string absolute = fs::absolute(dir).lexically_normal().string();
  WriteText(dir + "/tavrel.conf",
            "# Tavrel on the demo mainframe: TAVREL_CONFIG=" + absolute + "/tavrel.conf,\n"
            "# TAVREL_SIM_DIR=" + absolute + ", and this directory as the working directory.\n"
            "visa_library = " + libraryPath + "\n"
            "vxi_support_library = " + libraryPath + "\n"
            "firmware_dir = " + absolute + "/FIRMWARE\n"
            "resource_manager = " + toolPath + " resman +T\n"
            "visa_config = " + absolute + "/visa.ini\n" + AccessCodeLines());
}

// Each row pads the level name to 15 columns before the option. For example, "service" gets 8
// trailing spaces. None of the names is long enough for resize to cut it.
std::string DemoAccessCodesText() {
  std::string text =
      "Access levels: start tavrel with the option (tavrel-cli: --level LEVEL), then enter the code:\n";
  for (const DemoAccessCode& c : kDemoAccessCodes) {
    std::string name = c.name;
    name.resize(15, ' ');
    text += std::string("  ") + name + c.option + "  " + c.code + "\n";
  }
  return text;
}

}  // namespace tavrel::sim
