/*
 * Decides from three environment values whether the window can appear, and builds what the user
 * reads when it cannot. NoDisplayReason returns an empty string when some listed platform plugin,
 * or with no list either display variable, can show the window; otherwise it returns a reason. The
 * form without arguments reads this process's environment, and NoDisplayMessage wraps a reason
 * into the full text.
 */
#include "app/DisplayCheck.h"

#include <cstdlib>

namespace tavrel {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// Whether one platform plugin name (without its ":options") can show the
// window with the given variables.
bool PlatformCanShow(const std::string& name, const char* display, const char* waylandDisplay) {
  if (name == "xcb") return IsSet(display);
  // rfind at position 0 is a prefix test, so any name that begins with wayland counts, such as
  // wayland-egl.
  if (name.rfind("wayland", 0) == 0) return IsSet(waylandDisplay);
  return true;  // offscreen, minimal, vnc, eglfs, linuxfb: no display server needed
}

}  // namespace

std::string NoDisplayReason(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
  if (!IsSet(qpaPlatform)) {
    if (IsSet(display) || IsSet(waylandDisplay)) return {};
    return "DISPLAY and WAYLAND_DISPLAY are not set";
  }
  // Qt takes a list of plugins to try in turn: "wayland;xcb".
  const std::string list = qpaPlatform;
  std::size_t start = 0;
  // The <= also visits the empty entry after a trailing ';', and empty names are skipped. Example:
  // with "wayland;xcb" and only DISPLAY set, wayland fails and xcb returns empty.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    // Drops any ":options", so "xcb:foo" is judged as "xcb".
    const std::string name = entry.substr(0, entry.find(':'));
    if (!name.empty() && PlatformCanShow(name, display, waylandDisplay)) return {};
    start = end + 1;
  }
  // The wording searches the whole list text, so "wayland;xcb" gets the "neither" sentence and a
  // list naming only wayland gets the WAYLAND_DISPLAY one.
  return "QT_QPA_PLATFORM is " + list + " but " +
         (list.find("xcb") != std::string::npos && list.find("wayland") != std::string::npos
              ? std::string("neither DISPLAY nor WAYLAND_DISPLAY is set")
          : list.find("wayland") != std::string::npos ? std::string("WAYLAND_DISPLAY is not set")
                                                      : std::string("DISPLAY is not set"));
}

std::string NoDisplayReason() {
  return NoDisplayReason(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                         std::getenv("WAYLAND_DISPLAY"));
}

std::string NoDisplayMessage(const std::string& reason) {
  return "tavrel: no display to show the window on (" + reason +
         ").\n"
         "Start tavrel in a graphical session, or use tavrel-cli, which runs the same commands "
         "without a window (see tavrel-cli --help).\n";
}

}  // namespace tavrel
