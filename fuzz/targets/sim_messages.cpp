// The simulated module's message commands. The first byte chooses the
// module (debug or application mode, flash size, faults or none); the rest is cut at 0x1F
// into messages, each sent with END and followed by reads of its reply
// through a small buffer. Nothing may crash, and no read may give more than
// the buffer holds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "device/SimModule.h"
#include "model/MainframeFile.h"
#include "model/SimDirectory.h"

namespace {

std::string Description(std::uint8_t choice) {
  const bool debug = (choice & 1) == 0;
  const char* flash = (choice & 2) == 0 ? "0x400" : "0x10";
  return std::string(
             "controller:\n  kind: plain\nframes:\n  - number: 0\n    modules:\n"
             "      - slot: 2\n        manufacturer_id: 4020\n        model_code: 0x101\n"
             "        mode: ") +
         (debug ? "debug" : "application") +
         "\n        debugger: DEBUGGER 1.6\n        application: XQV-101 DIGITIZER {version}\n"
         "        firmware_version: \"1.2\"\n        hardware_version: \"3.4\"\n"
         "        serial: B001234\n        image_base: 0x4200000\n        flash_size: " +
         flash + "\n" +
         ((choice & 8) == 0 ? ""
                            : "        faults:\n          archive_stall_after: 40\n"
                              "          burn_event: Burn failed\n          replies:\n"
                              "            \"CHKS?\": \"\"\n"
                              "            \"ARCH? base,len\": {text: \"S3\", length: 300}\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel::sim;
  tavrel::fuzz::BeginInput();
  tavrel::fuzz::InputPieces pieces(data, size);
  const std::uint8_t choice = pieces.Byte();

  // A fresh mainframe for every input: no flash file, the module as described.
  const std::string dir = tavrel::fuzz::ScratchDir() + "/mainframe";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directory(dir, ignored);
  tavrel::fuzz::WriteScratchFile("mainframe/mainframe.yaml", Description(choice));
  const SimDirectory directory(dir);
  const Mainframe mainframe = directory.Load();
  const ModuleDesc* desc = mainframe.Find(0, 2);
  tavrel::fuzz::Check(desc != nullptr, "the module is not described");
  SimModule module(directory, "VXI0::2::INSTR", *desc);

  for (int messages = 0; !pieces.Rest().empty() && messages < 64; ++messages) {
    const std::string message = pieces.Piece();
    module.Write(reinterpret_cast<const std::uint8_t*>(message.data()),
                 static_cast<std::uint32_t>(message.size()), true);
    std::uint8_t buffer[64];
    ReadSettings settings;
    settings.termCharEnabled = (choice & 4) != 0;
    for (int reads = 0; reads < 1024; ++reads) {
      std::uint32_t count = 0;
      const ViStatus status = module.Read(buffer, sizeof buffer, settings, count);
      tavrel::fuzz::Check(count <= sizeof buffer, "a read gave more than the buffer holds");
      if (status != VI_SUCCESS_MAX_CNT && status != VI_SUCCESS_TERM_CHAR) break;
    }
  }
  return 0;
}
