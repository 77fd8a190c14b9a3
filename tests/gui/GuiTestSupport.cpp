/*
 * Implements the non-template helpers the GUI tests share: readable type names for failure
 * messages, the text and keyboard position of a named child, a timed event pump, and window
 * screenshots. Each works on its own and keeps no state; only Settle and SaveScreenshot need a
 * running QApplication.
 */
#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>
#include <cxxabi.h>

namespace tavrel::test {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

QString ChildText(const QWidget* parent, const QString& name) {
  QWidget* child = parent->findChild<QWidget*>(name);
  // A label is tried before a button; a missing child or one of another type yields marker text
  // naming the control, so a failing comparison shows which name was not found instead of an empty
  // string.
  if (auto* label = qobject_cast<QLabel*>(child)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(child)) return button->text();
  return QStringLiteral("<no control %1>").arg(name);
}

int ChildOrder(const QWidget* parent, const QString& name) {
  int position = 0;
  for (QObject* child : parent->children()) {
    // Only widget children are counted, so layouts or timers parented to the widget do not shift
    // positions; the result is -1 when no widget child has the name.
    if (!child->isWidgetType()) continue;
    if (child->objectName() == name) return position;
    ++position;
  }
  return -1;
}

void Settle(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The do-while runs at least one pass even for 0 ms, and each pass spends at most 5 ms on events
  // before the elapsed time is checked again.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (timer.elapsed() < milliseconds);
}

std::string SaveScreenshot(QWidget* window, const std::string& name) {
  const QByteArray buildDir = qgetenv("TAVREL_BUILD_DIR");
  // TAVREL_BUILD_DIR picks the root when set; otherwise screenshots go under the process's current
  // directory, and mkpath creates any missing folders.
  const QString dir =
      (buildDir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(buildDir)) +
      QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) +
                       QStringLiteral(".png");
  // An empty string tells the caller the grab could not be written.
  return window->grab().save(path) ? path.toStdString() : std::string();
}

}  // namespace tavrel::test
