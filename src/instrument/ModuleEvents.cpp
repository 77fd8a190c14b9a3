/*
 * Keeps a single static list of observers. Each ModuleEventObserver adds itself to that list when
 * constructed and takes itself out when destroyed. PublishEraseBegun and PublishChecksumReading
 * walk the list in registration order and call each callback that is set, passing the module's
 * frame and slot. ChecksumValueText turns raw reply text into the printable, trimmed form that a
 * ChecksumReading carries.
 */
#include "instrument/ModuleEvents.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "instrument/ModuleIdentity.h"

namespace tavrel {

namespace {

// Thread: the core's, as the device array.
std::vector<ModuleEventObserver*>& Observers() {
  // A function-local static is built on first use, so an observer constructed during static
  // initialization still finds the list.
  static std::vector<ModuleEventObserver*> observers;
  return observers;
}

}  // namespace

const char* ChecksumResultName(ChecksumResult result) {
  switch (result) {
    case ChecksumResult::Good: return "good";
    case ChecksumResult::Bad: return "bad";
    case ChecksumResult::NoReply: return "no-reply";
  }
  // Reached only for a value outside the three enumerators, which is named like a missing reply.
  return "no-reply";
}

std::string ChecksumValueText(const char* text) {
  std::string value;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F) {
      value += static_cast<char>(c);
    } else {
      // A reply is a module's word, not ours: nothing in it may reach a
      // terminal or a JSON document raw.
      char escaped[8];
      // Each byte outside 0x20–0x7E becomes four characters, so a carriage return becomes the text
      // \x0D.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      value += escaped;
    }
  }
  const std::size_t first = value.find_first_not_of(' ');
  // A reply that is empty or all spaces gives an empty value.
  if (first == std::string::npos) return {};
  value.erase(0, first);
  // Line ends close most replies.
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::string end : {"\\x0A", "\\x0D", " "}) {
      if (value.size() >= end.size() &&
          value.compare(value.size() - end.size(), end.size(), end) == 0) {
        value.resize(value.size() - end.size());
        cut = true;
      }
    }
  }
  return value;
}

ModuleEventObserver::ModuleEventObserver(EraseCallback onErase, ChecksumCallback onChecksum)
    : onErase_(std::move(onErase)), onChecksum_(std::move(onChecksum)) {
  // The object registers its own address, which is why copying is deleted in the class.
  Observers().push_back(this);
}

ModuleEventObserver::~ModuleEventObserver() {
  auto& all = Observers();
  // Removes every entry equal to this pointer, and it is a no-op if none is found.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void PublishEraseBegun(const ModuleIdentity& module) {
  for (ModuleEventObserver* o : Observers())
    if (o->onErase_) o->onErase_(module.framenum, module.slotnum);
}

void PublishChecksumReading(const ModuleIdentity& module, const ChecksumReading& reading) {
  for (ModuleEventObserver* o : Observers())
    if (o->onChecksum_) o->onChecksum_(module.framenum, module.slotnum, reading);
}

}  // namespace tavrel
