// The X session of a test program built with X11Application.cpp.
#pragma once

#include <gtest/gtest.h>

#include "X11Session.h"

class QWidget;

namespace tavrel::test {

// The program's X session; never null once the tests run.
const X11Session* X11();

// Waits until the window manager has framed the window (a title bar above
// it): seconds on a busy machine. Fails, saying so, if it never does.
::testing::AssertionResult FramedByWindowManager(const QWidget* window);

// In a test: fails it, saying why, unless the X server and window manager
// are up (the test's dependencies are installed by scripts/install-deps).
#define TAVREL_REQUIRE_X11()                                                    \
  do {                                                                          \
    if (!::tavrel::test::X11()->Available())                                    \
      GTEST_FAIL() << "no X server with a window manager: "                     \
                   << ::tavrel::test::X11()->Problem();                         \
  } while (0)

}  // namespace tavrel::test
