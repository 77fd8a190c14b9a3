/*
 * Formats a verify result as one line of text and keeps a process-wide list of VerifyObserver
 * objects. Each observer joins the list when it is built and leaves it when destroyed, and
 * PublishVerifyResult calls every registered callback in the order the observers joined.
 */
#include "history/VerifyResult.h"

#include <algorithm>
#include <cstdio>
#include <vector>


namespace tavrel {

namespace {

std::vector<VerifyObserver*>& Observers() {
  // A function-local static exists before its first use, so an observer built early still has a
  // list to join.
  static std::vector<VerifyObserver*> observers;
  return observers;
}

}  // namespace

std::string VerifyText(const VerifyResult& result) {
  if (result.ok) return "verified, " + std::to_string(result.bytes) + " bytes";
  // A failure without a difference means that no byte could be read back at all.
  if (!result.firstDifference) return "verify failed: the image could not be read back";
  const VerifyDifference& d = *result.firstDifference;
  char text[96];
  if (d.read)
    std::snprintf(text, sizeof text, "verify failed at 0x%08X (wrote %02X, read %02X)",
                  static_cast<unsigned>(d.address), d.wrote, *d.read);
  else
    std::snprintf(text, sizeof text, "verify failed at 0x%08X (wrote %02X, read nothing)",
                  static_cast<unsigned>(d.address), d.wrote);
  return text;
}

VerifyObserver::VerifyObserver(Callback callback) : callback_(std::move(callback)) {
  Observers().push_back(this);
}

VerifyObserver::~VerifyObserver() {
  auto& all = Observers();
  // Remove-erase takes out every entry for this observer, so later publishing skips it.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void PublishVerifyResult(int deviceIndex, const VerifyResult& result) {
  // An observer with an empty callback is passed over.
  for (VerifyObserver* o : Observers())
    if (o->callback_) o->callback_(deviceIndex, result);
}

}  // namespace tavrel
