/*
 * Routes structured entries either to a replaceable sink, held in one function-local static, or,
 * when that sink is empty, to the system journal through sd_journal_sendv.
 */
#include "platform/SystemJournal.h"

#include <sys/uio.h>

#include <systemd/sd-journal.h>

namespace tavrel {

namespace {

JournalSink& Sink() {
  static JournalSink sink;
  return sink;
}

}  // namespace

bool SendToSystemJournal(const JournalEntry& entry) {
  // An empty entry sends nothing and reports false.
  if (entry.empty()) return false;
  // sd_journal_sendv takes "FIELD=value" items; it copes with line breaks
  // and other bytes in a value itself.
  std::vector<std::string> items;
  items.reserve(entry.size());
  for (const auto& [name, value] : entry) items.push_back(name + "=" + value);
  // The iovecs point into the buffers of items, so items must stay unchanged until the send
  // returns.
  std::vector<iovec> vector;
  vector.reserve(items.size());
  for (std::string& item : items) vector.push_back(iovec{item.data(), item.size()});
  return sd_journal_sendv(vector.data(), static_cast<int>(vector.size())) >= 0;
}

bool SendJournalEntry(const JournalEntry& entry) {
  const JournalSink& sink = Sink();
  return sink ? sink(entry) : SendToSystemJournal(entry);
}

JournalSink SetJournalSink(JournalSink sink) {
  JournalSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace tavrel
