// tavrel: the Qt front end.
#include <QApplication>

#include "ui/CMainFrame.h"
#include "ui/CommandLine.h"
#include "ui/QtPort.h"

using namespace tavrel;

namespace {

// The access level that the whole command line selects.
int AccessLevelFor(const std::string& commandLine) {
  if (commandLine == "-K") return 3;
  if (commandLine == "-Q") return 2;
  if (commandLine == "-R") return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = CommandLineText(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavrel"));
  QtPort port;

  InstrumentListSource source;
  source.lines = [] { return InstrumentLines{}; };
  source.multiFrame = [] { return false; };
  CMainFrame frame(source);
  frame.SetMenuForLevel(AccessLevelFor(commandLine));
  frame.show();
  return QApplication::exec();
}
