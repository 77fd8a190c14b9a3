// The settings reader and the key writer. The input is the file; a key
// (chosen by the first byte among those the program writes or reads as text)
// is then set to a value from the input, and the file read again must give
// that value, and every other text key as it was.
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/Settings.h"

namespace {

using tavrel::Settings;

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

constexpr const char* kKeys[] = {"visa_library",        "vxi_support_library",
                                 "firmware_dir",        "resource_manager",
                                 "visa_config",         "access_code_service",
                                 "access_code_manufacturing", "access_code_engineering",
                                 "trusted_keys_dir",    "signing_key"};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

std::string* Field(Settings& s, std::size_t key) {
  std::string* fields[] = {&s.visaLibrary, &s.vxiSupportLibrary, &s.firmwareDir, &s.resourceManager,
                           &s.visaConfig,  &s.accessCodeHash[1], &s.accessCodeHash[2],
                           &s.accessCodeHash[3], &s.trustedKeysDir, &s.signingKey};
  return fields[key];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  fuzz::InputPieces pieces(data, size);
  const std::size_t key = pieces.Byte() % kKeyCount;
  const std::string value = pieces.Piece();
  const std::string path = fuzz::WriteScratchFile("tavrel.conf", pieces.Rest());

  std::ostringstream warnings;
  Settings before = LoadSettings(path, warnings);
  std::string error;
  if (!WriteSettingsKey(path, kKeys[key], value, error)) {
    fuzz::Check(!error.empty(), "a key refused without a reason");
    return 0;
  }
  Settings after = LoadSettings(path, warnings);
  fuzz::Check(*Field(after, key) == Trimmed(value), std::string(kKeys[key]) + " does not read back");
  for (std::size_t other = 0; other < kKeyCount; ++other)
    if (other != key)
      fuzz::Check(*Field(after, other) == *Field(before, other),
                  std::string(kKeys[other]) + " changed when another key was set");
  fuzz::Check(after.resourceManagerWait == before.resourceManagerWait, "resource_manager_wait changed");
  return 0;
}
