// tavrel: the Qt front end.
#include <cstdio>
#include <functional>
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "app/DisplayCheck.h"
#include "app/StartupArguments.h"
#include "ui/EndWithTheWriteInHand.h"
#include "ui/QtPort.h"
#include "ui/QtTavrelApp.h"
#include "ui/SignalShutdown.h"

namespace {

QtMessageHandler g_qtHandler = nullptr;

// While Qt starts: a display that does not answer ends Qt with a fatal
// message and an abort; say what to do instead.
void OnQtStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::cerr << text.toStdString() << '\n'
              << tavrel::NoDisplayMessage("Qt could not open one; its message is above") << std::flush;
    std::_Exit(tavrel::kExitNoDisplay);
  }
  if (g_qtHandler != nullptr) g_qtHandler(type, context, text);
  else std::cerr << text.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  // The access level comes from the command line as the user typed it,
  // before Qt takes its own options out.
  const std::string commandLine = tavrel::CommandLineText(argc, argv);
  // Only these two whole command lines are answered here; every other one
  // selects the access level as before.
  if (commandLine == "--version") {
    std::cout << "tavrel " TAVREL_VERSION "\n";
    return 0;
  }
  if (commandLine == "--help") {
    std::cout << "Usage: tavrel [-R | -Q | -K]\n"
                 "Loads, archives, restores and checks the firmware of the VXI modules in XQV900\n"
                 "mainframes.\n\n"
                 "  -R         open the service menu\n"
                 "  -Q         open the manufacturing menu\n"
                 "  -K         open the engineering menu\n"
                 "  --help     print this help and exit\n"
                 "  --version  print the version and exit\n\n"
                 "Settings: $TAVREL_CONFIG, else /etc/tavrel/tavrel.conf. See tavrel(1).\n";
    return 0;
  }
  if (const std::string reason = tavrel::NoDisplayReason(); !reason.empty()) {
    std::cerr << tavrel::NoDisplayMessage(reason);
    return tavrel::kExitNoDisplay;
  }
  g_qtHandler = qInstallMessageHandler(OnQtStartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(g_qtHandler);
  QApplication::setApplicationName(QStringLiteral("Tavrel"));

  tavrel::QtPort port;
  // Qt ends the process on its own when the display goes: not mid-write.
  tavrel::EndWithTheWriteInHand endWithTheWriteInHand(port);
  // Before start-up: a signal at any point ends the run as a Cancel would.
  tavrel::SignalShutdown signalShutdown([&port] { return port.CoreBusy(); });
  tavrel::QtTavrelApp tavrelApp;
  tavrelApp.m_strCommandLine = commandLine;
  // Start-up and shutdown (VISA, the scans, the Vilk's resource manager)
  // run on the core's worker like the commands, so the windows stay alive.
  int result = 0;
  bool started = false;
  // Nothing else runs on the core here, so neither job is refused. What the
  // core could not handle ends the program with a message, never a
  // terminate without one.
  const auto onCore = [&port](const std::function<void()>& job) {
    try {
      return port.RunOnCore(job);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tavrel: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "tavrel: an unknown error ended the program\n");
    }
    return false;
  };
  if (onCore([&] { started = tavrelApp.InitInstance(); }) && started) result = QApplication::exec();
  int exitCode = 0;
  if (!onCore([&] { exitCode = tavrelApp.ExitInstance(); })) exitCode = 1;
  if (const int signalled = tavrel::SignalShutdown::ExitStatus(); signalled != 0) return signalled;
  return result != 0 ? result : exitCode;
}
