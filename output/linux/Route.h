// How the native program reaches the desktop's input, for the keys and the pointer alike:
// through uinput where /dev/uinput opens, else through the X server's XTest extension.
// TILTKEYS_INPUT=uinput or xtest (`only`) picks one route only.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <memory>
#include <string>

namespace linuxoutput {

template <class Output>
struct Route {
  std::unique_ptr<Output> Opened;
  const char* Name = "none";
  std::string UinputWhy = "not tried";
  std::string XTestWhy = "not tried";

  // For --list-sensors: the route and why the others do not open.
  std::string Describe() const {
    const std::string name = Name;
    if (name == "none") {
      return "none (uinput: " + UinputWhy + "; XTest: " + XTestWhy + ")";
    }
    return name == "uinput" ? "uinput" : "XTest (uinput: " + UinputWhy + ")";
  }

  // Where none opened: says so on standard error, in one line, with what was to be done
  // ("send keys"); true if one did.
  bool OpenedOrSaid(const char* what) const {
    if (Opened == nullptr) {
      std::fprintf(stderr,
                   "tiltkeys: no way to %s: uinput: %s; XTest: %s. See the README for the udev "
                   "rule that grants /dev/uinput.\n",
                   what, UinputWhy.c_str(), XTestWhy.c_str());
    }
    return Opened != nullptr;
  }
};

// Whether /dev/uinput opens as uinput, without making a device; `why` it does not.
bool ProbeUinput(std::string& why);

// The route to use, opened by `openUinput` or `openXTest` (each: std::unique_ptr<Output>(why)).
// With `probe`, uinput is only tried, without making a device, and Opened stays null for it.
template <class Output, class OpenUinput, class OpenXTest>
Route<Output> ChooseRoute(const std::string& only, bool probe, OpenUinput openUinput,
                          OpenXTest openXTest) {
  Route<Output> route;
  if (only.empty() || only == "uinput") {
    const bool opens = probe ? ProbeUinput(route.UinputWhy)
                             : (route.Opened = openUinput(route.UinputWhy)) != nullptr;
    if (opens) {
      route.Name = "uinput";
      return route;
    }
  }
  if (only.empty() || only == "xtest") {
    route.Opened = openXTest(route.XTestWhy);
    if (route.Opened) {
      route.Name = "XTest";
    }
  }
  if (!only.empty() && only != "uinput" && only != "xtest") {
    route.UinputWhy = route.XTestWhy = "TILTKEYS_INPUT is '" + only + "'";
  }
  return route;
}

// A connection to the X server that has XTest; null, with `why`, where there is none.
Display* OpenXTestDisplay(std::string& why);

}  // namespace linuxoutput
