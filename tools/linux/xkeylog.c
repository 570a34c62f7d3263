/* A native X11 window that logs the key events the X server delivers to it, as XInput 2 device
 * events, one line each, flushed at once: "press Left", "repeat Left" (the server's own
 * autorepeat), "release Left". For the XTest route's end-to-end test: a key held is one press,
 * then only the server's repeats, until its release.
 *
 *   xkeylog FILE */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <stdio.h>

int main(int argc, char** argv) {
  Display* display;
  Window window;
  FILE* out;
  XEvent event;
  int opcode;
  int first;
  int error;
  int major = 2;
  int minor = 0;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {0};
  XIEventMask mask = {XIAllMasterDevices, sizeof bits, bits};
  if (argc != 2 || (out = fopen(argv[1], "a")) == NULL || (display = XOpenDisplay(NULL)) == NULL) {
    return 1;
  }
  if (!XQueryExtension(display, "XInputExtension", &opcode, &first, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    fprintf(stderr, "xkeylog: the X server has no XInput 2\n");
    return 1;
  }
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
  XStoreName(display, window, "tiltkeys X key log");
  XISetMask(bits, XI_KeyPress);
  XISetMask(bits, XI_KeyRelease);
  XISelectEvents(display, window, &mask, 1);
  XMapWindow(display, window);
  XFlush(display);
  for (;;) {
    XNextEvent(display, &event);
    if (event.xcookie.type == GenericEvent && event.xcookie.extension == opcode &&
        XGetEventData(display, &event.xcookie)) {
      const XIDeviceEvent* key = event.xcookie.data;
      const char* name = XKeysymToString(XkbKeycodeToKeysym(display, key->detail, 0, 0));
      const char* what = key->evtype == XI_KeyRelease      ? "release"
                         : (key->flags & XIKeyRepeat) != 0 ? "repeat"
                                                           : "press";
      if (key->evtype == XI_KeyPress || key->evtype == XI_KeyRelease) {
        fprintf(out, "%s %s\n", what, name != NULL ? name : "?");
        fflush(out);
      }
      XFreeEventData(display, &event.xcookie);
    }
  }
}
