// Every kind of window the program opens, each with the longest title it
// can get in a large system (two-digit frame and slot numbers), for the
// tests that check that titles are not cut.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrel::test {

struct LongTitleWindow {
  std::string name;
  QString title;
  // A new window of the kind, not yet shown, with that title.
  std::function<std::unique_ptr<QWidget>()> make;
};

std::vector<LongTitleWindow> LongTitleWindows();

// The position in those titles.
inline const char kLongPosition[] = "Exp-15/Slot-12";

}  // namespace tavrel::test
