// A private X server (Xvfb) with a small window manager (openbox) for the
// GUI tests where stacking and title bars matter: the offscreen platform
// has neither. Made once per test program, before the application object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class QWidget;

namespace tavrel::test {

class X11Session {
 public:
  // Starts both and points DISPLAY at the server; Available() tells whether
  // that worked (Xvfb or openbox may not be installed).
  X11Session();
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  bool Available() const { return available_; }
  const std::string& Problem() const { return problem_; }

  // The managed windows, bottom first (_NET_CLIENT_LIST_STACKING).
  static std::vector<unsigned long> StackingOrder();

 private:
  bool StartServer();
  bool StartWindowManager();

  pid_t server_ = -1;
  pid_t manager_ = -1;
  bool available_ = false;
  std::string problem_;
};

// Runs a command line through the shell and returns its standard output
// (the X tools' answers: xprop, xwininfo).
std::string CommandOutput(const std::string& command);

// The screen as the X server shows it, title bars included, saved under
// build/screenshots/<name>.png: all of it, or the part a window covers with
// its frame. The path, empty on failure.
std::string SaveScreen(const std::string& name, const QWidget* window = nullptr);

}  // namespace tavrel::test
