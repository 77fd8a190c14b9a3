#include "ui/EndWithTheWriteInHand.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/Interruption.h"
#include "ui/GuiThreadCall.h"
#include "ui/QtPort.h"

namespace tavrel {

namespace {

// Longer than any module's burn and read-back.
constexpr std::chrono::minutes kLongestWrite{10};

QtPort* g_port = nullptr;
QtMessageHandler g_next = nullptr;

// Runs on the GUI thread, whose event loop will not run again: the
// worker's calls to the windows are released unanswered, so that the worker
// never waits for it.
void FinishTheCoreBeforeTheEnd() {
  QtPort* port = g_port;
  g_port = nullptr;
  if (port == nullptr || !port->CoreBusy()) return;
  std::fputs("tavrel: the display was lost while a command ran; the write in hand is finished and recorded, "
             "no further module begins\n",
             stderr);
  AbandonGuiThreadCalls();
  RequestInterruptionAfterTheWriteInHand(SIGHUP);
  if (!port->WaitUntilCoreIdle(kLongestWrite))
    std::fputs("tavrel: the command did not end in time; the next start names any write it left\n", stderr);
}

// Qt's platform plugins say that their display connection broke and then
// end the process with exit(): the last moment at which the core, the
// VISA library and every object the worker uses are still whole (exit's
// handlers and static destructors come after).
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_next != nullptr) g_next(type, context, text);
  else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  if (type == QtWarningMsg && text.contains(QStringLiteral("connection broke"))) FinishTheCoreBeforeTheEnd();
}

}  // namespace

EndWithTheWriteInHand::EndWithTheWriteInHand(QtPort& port) {
  g_port = &port;
  g_next = qInstallMessageHandler(OnQtMessage);
}

EndWithTheWriteInHand::~EndWithTheWriteInHand() {
  qInstallMessageHandler(g_next);
  g_next = nullptr;
  g_port = nullptr;
}

}  // namespace tavrel
