/*
 * Turns the -m positions of a command into entries of the upper list. SelectModules parses each
 * request with ParsePosition and matches it against each list line's device frame and slot through
 * PositionNames. It collects TargetModule records and sorts them into list order. When a position
 * matches nothing, it looks at the lower list and at the device's open and locked state to say
 * why. LowerListEntry does the same lookup on the lower list alone, and ShownPosition takes a
 * position from a line's own text.
 */
#include "cli/ModuleSelection.h"

#include <algorithm>

#include "cli/ListOutput.h"
#include "cli/PositionArgument.h"
#include "modules/DevArray.h"

namespace tavrel::cli {

namespace {

// The entry of a list that the position names, or -1.
int FindEntry(const PositionSpec& spec, const std::vector<ListLine>& list, bool multiFrame,
              const DevArray& devices) {
  // The first match in list order wins; a line whose device index yields no device is skipped.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const CInstrument* device = devices.GetDevice(list[i].deviceIndex);
    if (device != nullptr && PositionNames(spec, multiFrame, device->framenum, device->slotnum))
      return static_cast<int>(i);
  }
  return -1;
}

// The listed positions in any frame with this slot ("MF/Slot-3 or
// Exp-1/Slot-3"); empty when there are none.
std::string PositionsWithSlot(int slot, const InstrumentLines& lines, const DevArray& devices) {
  std::vector<std::string> found;
  // Both lists are searched, so the hint names every frame with that slot, supported or not.
  for (const auto* list : {&lines.supported, &lines.unsupported}) {
    for (const ListLine& line : *list) {
      const CInstrument* device = devices.GetDevice(line.deviceIndex);
      if (device != nullptr && device->slotnum == slot) found.push_back(ShownPosition(line));
    }
  }
  std::string text;
  // Joined as the message reads: one found gives "A", two give "A or B", three give "A, B or C".
  for (std::size_t i = 0; i < found.size(); ++i)
    text += (i == 0 ? "" : i + 1 == found.size() ? " or " : ", ") + found[i];
  return text;
}

}  // namespace

std::string ShownPosition(const ListLine& line) {
  const std::vector<std::string> columns = LineColumns(line.text);
  // The third column of the line's text; empty when the line has fewer than three columns.
  return columns.size() > 2 ? columns[2] : std::string();
}

int LowerListEntry(const std::string& position, const InstrumentLines& lines,
                   const DevArray& devices) {
  const auto spec = ParsePosition(position);
  // A text that is no position finds no entry.
  return spec ? FindEntry(*spec, lines.unsupported, lines.multiFrame, devices) : -1;
}

bool SelectModules(const std::vector<ModuleRequest>& requests, const InstrumentLines& lines,
                   const DevArray& devices, std::vector<TargetModule>& selected,
                   std::string& error) {
  // Emptied first, so after a false return it holds only the modules accepted before the failing
  // request.
  selected.clear();
  for (const ModuleRequest& request : requests) {
    const auto spec = ParsePosition(request.position);
    // PositionNames never lets a bare slot match on a multi-frame system, so ask for a frame. When
    // no listed module has that slot, fall through to the plainer message below.
    if (spec && !spec->hasFrame && lines.multiFrame) {
      // A bare slot names a module only where one frame makes it plain.
      const std::string candidates = PositionsWithSlot(spec->slot, lines, devices);
      if (!candidates.empty()) {
        error = "position " + request.position +
                " does not say which frame; this system has several frames: give " + candidates;
        return false;
      }
    }
    const int entry =
        spec ? FindEntry(*spec, lines.supported, lines.multiFrame, devices) : -1;
    if (entry < 0) {
      // The lower list is consulted only to tell a present but unsupported module from no module
      // at all.
      const int lower = spec ? FindEntry(*spec, lines.unsupported, lines.multiFrame, devices) : -1;
      const bool below = lower >= 0;
      const CInstrument* held =
          below ? devices.GetDevice(lines.unsupported[static_cast<std::size_t>(lower)].deviceIndex)
                : nullptr;
      // Opened but not locked: another program holds it (message 181), so
      // the scan could not read what would make it supported.
      if (held != nullptr && held->isOpen && !held->locked)
        error = "position " + request.position +
                " is in use by another program (message 181: its lock was refused); close that "
                "program, then run the command again";
      else
        error = "position " + request.position +
                (below ? " is a module not supported for firmware loading (the lower list)"
                       : " names no module of the list of modules supported for firmware loading");
      // A bare slot gets here only when no frame has a listed module in that slot; the hint still
      // shows both written forms.
      if (spec && !spec->hasFrame && lines.multiFrame)
        error += "; this system has several frames: give MF/Slot-" + std::to_string(spec->slot) +
                 " or Exp-N/Slot-" + std::to_string(spec->slot);
      return false;
    }
    // Compared by list entry, so two differently written positions that reach the same module are
    // caught.
    for (const TargetModule& earlier : selected) {
      if (earlier.listPosition == entry) {
        error = "positions " + earlier.request->position + " and " + request.position +
                " name the same module";
        return false;
      }
    }
    const ListLine& line = lines.supported[static_cast<std::size_t>(entry)];
    // Not null: FindEntry only returns entries whose device exists.
    const CInstrument* device = devices.GetDevice(line.deviceIndex);
    // Keeps a pointer into requests, which must outlive selected.
    selected.push_back({entry, line.deviceIndex, device->framenum, device->slotnum,
                        ShownPosition(line), &request});
  }
  // Requests arrive in command-line order; duplicates are already refused, so the entries are
  // distinct and the order is strict.
  std::sort(selected.begin(), selected.end(),
            [](const TargetModule& a, const TargetModule& b) {
              return a.listPosition < b.listPosition;
            });
  return true;
}

}  // namespace tavrel::cli
