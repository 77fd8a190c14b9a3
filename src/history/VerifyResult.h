// The outcome of reading a module's image back after a write, kept in one
// small value so that whatever records a run (the front ends' reports, a
// history) takes it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavrel {

struct VerifyDifference {
  std::uint32_t address = 0;
  std::uint8_t wrote = 0;
  std::optional<std::uint8_t> read;  // none: the module sent no byte for the address
};

struct VerifyResult {
  bool ok = false;
  std::size_t bytes = 0;  // bytes compared and found equal (all of them when ok)
  std::optional<VerifyDifference> firstDifference;
};

// "verified, 131072 bytes", "verify failed at 0x04020036 (wrote 17, read FF)",
// "verify failed: the image could not be read back".
std::string VerifyText(const VerifyResult& result);

// Told about every module's result as soon as it is known (device index of
// the module, its result). Registered for the life of the object.
class VerifyObserver {
 public:
  using Callback = std::function<void(int deviceIndex, const VerifyResult& result)>;
  explicit VerifyObserver(Callback callback);
  ~VerifyObserver();
  VerifyObserver(const VerifyObserver&) = delete;
  VerifyObserver& operator=(const VerifyObserver&) = delete;

 private:
  Callback callback_;
  friend void PublishVerifyResult(int deviceIndex, const VerifyResult& result);
};

void PublishVerifyResult(int deviceIndex, const VerifyResult& result);

}  // namespace tavrel
