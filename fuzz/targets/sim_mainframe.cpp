// The simulator's mainframe.yaml reader. A description that reads is
// written out and must read again to the same description; one that does
// not must say so with a DescriptionError, never with another exception.
#include <string>

#include "FuzzSupport.h"
#include "model/MainframeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel::sim;
  tavrel::fuzz::BeginInput();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    written = FormatMainframe(ParseMainframe(text, "mainframe.yaml"));
  } catch (const DescriptionError&) {
    return 0;
  }
  std::string again;
  try {
    again = FormatMainframe(ParseMainframe(written, "written.yaml"));
  } catch (const DescriptionError& e) {
    tavrel::fuzz::Fail(std::string("a written description does not read: ") + e.what() + "\n" + written);
  }
  tavrel::fuzz::Check(again == written, "a written description reads back otherwise:\n" + written + "---\n" + again);
  return 0;
}
