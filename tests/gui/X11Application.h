// The X session of a test program built with X11Application.cpp.
#pragma once

#include "X11Session.h"

namespace tavrel::test {

// The program's X session; never null once the tests run.
const X11Session* X11();

// In a test: skips it unless the X server and window manager are up.
#define TAVREL_REQUIRE_X11()                                                    \
  do {                                                                          \
    if (!::tavrel::test::X11()->Available())                                    \
      GTEST_SKIP() << "no X server with a window manager: "                     \
                   << ::tavrel::test::X11()->Problem();                         \
  } while (0)

}  // namespace tavrel::test
