// Creates the application object of the GUI tests that need a real X server
// with a window manager: a private Xvfb and openbox for the program. When
// they cannot be started the application runs offscreen and the tests fail
// with the reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "GuiTestSupport.h"
#include "X11Application.h"

namespace tavrel::test {

namespace {
X11Session* g_session = nullptr;
}

const X11Session* X11() { return g_session; }

::testing::AssertionResult FramedByWindowManager(const QWidget* window) {
  constexpr int kLimitMs = 30000;
  constexpr int kTurnMs = 30;
  for (int waited = 0; waited < kLimitMs; waited += kTurnMs) {
    if (window->frameGeometry().height() > window->geometry().height()) {
      Settle(300);  // the frame's first paint
      return ::testing::AssertionSuccess();
    }
    Settle(kTurnMs);
  }
  return ::testing::AssertionFailure() << "the window manager did not frame \""
                                       << window->windowTitle().toStdString() << "\" within "
                                       << kLimitMs / 1000 << " s";
}

namespace {

class X11ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    session_ = std::make_unique<X11Session>();
    g_session = session_.get();
    qputenv("QT_QPA_PLATFORM", session_->Available() ? "xcb" : "offscreen");
    static int argc = 1;
    static char name[] = "tavrel_gui_x11_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    app_.reset();
    g_session = nullptr;
    session_.reset();
  }

 private:
  std::unique_ptr<X11Session> session_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new X11ApplicationEnvironment);

}  // namespace
}  // namespace tavrel::test
