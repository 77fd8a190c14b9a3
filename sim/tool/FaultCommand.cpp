/*
 * Turns one parsed fault request into changes on a module's Faults. ApplyFault dispatches on the
 * kind string, checks the value that kind needs, and sets the matching field, throwing
 * DescriptionError with the accepted forms when the kind or value is bad. Only the field of the
 * named kind is overwritten, so faults of different kinds accumulate on a module until
 * clear-faults resets it. Count is the shared parser for the kinds that take a number.
 */
#include "tool/FaultCommand.h"

#include <cstdlib>

#include <algorithm>
#include <iterator>

#include "model/AttributeName.h"
#include "model/MainframeFile.h"

namespace tavrel::sim {
namespace {

// Accepts a whole decimal number from 1 to 0xFFFFFFFF only. Empty text, trailing characters, zero
// or a value above 32 bits all throw. For example, "12" gives 12, while "12ms" stops at 'm' and
// throws.
std::uint32_t Count(const FaultArguments& a) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(a.value.c_str(), &end, 10);
  if (a.value.empty() || *end != '\0' || v == 0 || v > 0xFFFFFFFFul)
    throw DescriptionError(a.kind + ": a count of 1 or more is expected, not '" + a.value + "'");
  return static_cast<std::uint32_t>(v);
}

}  // namespace

std::string FaultKindsHelp() {
  return "no-write-ready | err-stuck-clear | no-id-reply | fail-write N | fail-read N | fail-register N | "
         "erase-event TEXT | burn-event TEXT | archive-stall N | lose-byte ADDRESS | held-by-other | "
         "reply COMMAND [TEXT] [--length N] | fail-set-attribute ATTRIBUTE [--nth N] [--persistent] | "
         "write-ready-delay MS | pause-write N | pause-read N | count-accesses";
}

void ApplyFault(ModuleDesc& m, const FaultArguments& a) {
  Faults& f = m.faults;
  const std::string& k = a.kind;
  if (k == "no-write-ready") f.noWriteReady = true;
  else if (k == "err-stuck-clear") f.errStuckClear = true;
  else if (k == "no-id-reply") f.noIdReply = true;
  else if (k == "held-by-other") f.heldByOther = true;
  else if (k == "fail-write" || k == "fail-read" || k == "fail-register") {
    // Binds one of the three AccessFault fields by reference, so a new fail-* of the same kind
    // replaces the earlier one.
    AccessFault& target = k == "fail-write" ? f.write : k == "fail-read" ? f.read : f.registers;
    target = AccessFault{Count(a), a.timeout, a.persistent};
  } else if (k == "erase-event" || k == "burn-event") {
    if (a.value.empty()) throw DescriptionError(k + ": the event text is missing");
    (k == "erase-event" ? f.eraseEvent : f.burnEvent) = a.value;
  } else if (k == "archive-stall") {
    f.archiveStallAfter = Count(a);
  } else if (k == "lose-byte") {
    char* end = nullptr;
    // Base 0 lets the address be hex with 0x, octal with a leading 0, or decimal: "0x100" gives
    // 256. strtoull would accept and negate a leading '-', hence the explicit check. ShowTable
    // treats a negative lostByte as no fault.
    const unsigned long long v = std::strtoull(a.value.c_str(), &end, 0);
    if (a.value.empty() || a.value[0] == '-' || *end != '\0' || v > 0xFFFFFFFFull)
      throw DescriptionError("lose-byte: an address is expected, not '" + a.value + "'");
    f.lostByte = static_cast<std::int64_t>(v);
  } else if (k == "reply") {
    // The value must match an entry of kReplyFaultCommands exactly.
    if (std::none_of(std::begin(kReplyFaultCommands), std::end(kReplyFaultCommands),
                     [&](const char* c) { return a.value == c; }))
      throw DescriptionError("reply: '" + a.value + "' is not one of ID?, CHKS?, EVMSG?, 'ARCH? base,len'");
    if (a.length > 0 && a.text.empty()) throw DescriptionError("reply: --length needs a text to repeat");
    // Replies are keyed by command, so a second reply fault for the same command replaces the
    // first.
    f.replies[a.value] = ReplyFault{a.text, a.length};
  } else if (k == "fail-set-attribute") {
    const auto attribute = AttributeFromText(a.value);
    if (!attribute) throw DescriptionError("fail-set-attribute: '" + a.value + "' is not " + AttributeNamesHelp());
    f.setAttribute.attribute = *attribute;
    // With nth 0 the fault becomes persistent from the first setting, so every setting fails
    // whatever --persistent says. Attribute faults never time out.
    f.setAttribute.access = a.nth == 0 ? AccessFault{1, false, true} : AccessFault{a.nth, false, a.persistent};
  } else if (k == "write-ready-delay") {
    f.writeReadyDelayMs = Count(a);
  } else if (k == "pause-write" || k == "pause-read") {
    (k == "pause-write" ? f.watch.pauseWrite : f.watch.pauseRead) = Count(a);
  } else if (k == "count-accesses") {
    f.watch.count = true;
  } else {
    throw DescriptionError("unknown fault '" + k + "'; one of: " + FaultKindsHelp());
  }
}

}  // namespace tavrel::sim
