// Helpers of the GUI tests: acting on modal dialogs while they run, finding
// controls, and a port whose help requests are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <typeinfo>
#include <ostream>
#include <string>
#include <vector>

#include "ui/QtPort.h"

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tavrel::test {

// The readable name of a type, for failure messages.
std::string TypeName(const std::type_info& type);

// Once a modal window of type T is up (within limitMs, a few seconds unless
// told), runs action on it. Call before the code that opens the window.
// When none comes in time the test fails, naming the type it waited for.
template <typename T>
void WhenModal(std::function<void(T*)> action, int limitMs = 3000) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, action, limitMs] {
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    } else if (++*tries > limitMs / 10) {
      timer->stop();
      timer->deleteLater();
      const QWidget* other = QApplication::activeModalWidget();
      ADD_FAILURE() << "no modal " << TypeName(typeid(T)) << " came within " << limitMs << " ms"
                    << (other != nullptr ? " (\"" + other->windowTitle().toStdString() +
                                               "\" is up instead)"
                                         : std::string());
    }
  });
  timer->start(10);
}

// The Qt port with the help requests recorded instead of opening the viewer.
class RecordingQtPort : public QtPort {
 public:
  void ShowHelpTopic(int topic) override { helpTopics.push_back(topic); }
  std::vector<int> helpTopics;
};

// The text of a label or button child with the given object name.
QString ChildText(const QWidget* parent, const QString& name);

// Position of a child in its parent's creation order (its keyboard order).
int ChildOrder(const QWidget* parent, const QString& name);

// Processes pending events for a while, so timers and posted events run.
void Settle(int milliseconds = 20);

// Saves a picture of the window under build/screenshots/<name>.png and
// returns the path (empty when it could not be saved).
std::string SaveScreenshot(QWidget* window, const std::string& name);

}  // namespace tavrel::test
