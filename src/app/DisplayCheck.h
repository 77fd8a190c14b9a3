// Whether the window has a display to appear on. Qt ends a program that has
// none with an abort; the user should instead hear what to do.
#pragma once

#include <string>

namespace tavrel {

// Why there is no display for the window, judged from QT_QPA_PLATFORM,
// DISPLAY and WAYLAND_DISPLAY (null or empty: not set); empty when there
// is one. A platform that needs no display (offscreen, vnc, eglfs, ...)
// always has one.
std::string NoDisplayReason(const char* qpaPlatform, const char* display, const char* waylandDisplay);

// The same for this process's environment.
std::string NoDisplayReason();

// The lines a user reads when the window cannot be shown (reason as above,
// or what the windowing system said).
std::string NoDisplayMessage(const std::string& reason);

// The exit status then: start-up ended the program, as in tavrel-cli.
inline constexpr int kExitNoDisplay = 3;

}  // namespace tavrel
