// tavrel: the Qt front end.
#include <QApplication>

#include "app/CommandLine.h"
#include "ui/QtPort.h"
#include "ui/QtTavrelApp.h"

int main(int argc, char** argv) {
  // The access level comes from the command line as the user typed it,
  // before Qt takes its own options out.
  const std::string commandLine = tavrel::CommandLineText(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavrel"));

  tavrel::QtPort port;
  tavrel::QtTavrelApp tavrelApp;
  tavrelApp.m_strCommandLine = commandLine;
  int result = 0;
  if (tavrelApp.InitInstance()) result = QApplication::exec();
  const int exitCode = tavrelApp.ExitInstance();
  return result != 0 ? result : exitCode;
}
