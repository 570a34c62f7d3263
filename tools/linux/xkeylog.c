/* A native X11 window that logs the key events it receives, one line each, flushed at once:
 * "press Left", "release Up". For the XTest route's end-to-end test.
 *
 *   xkeylog FILE */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

int main(int argc, char** argv) {
  Display* display;
  Window window;
  FILE* out;
  XEvent event;
  if (argc != 2 || (out = fopen(argv[1], "a")) == NULL || (display = XOpenDisplay(NULL)) == NULL) {
    return 1;
  }
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
  XStoreName(display, window, "tiltkeys X key log");
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  XMapWindow(display, window);
  XFlush(display);
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == KeyPress || event.type == KeyRelease) {
      KeySym keysym = XLookupKeysym(&event.xkey, 0);
      fprintf(out, "%s %s\n", event.type == KeyPress ? "press" : "release",
              XKeysymToString(keysym) ? XKeysymToString(keysym) : "?");
      fflush(out);
    }
  }
}
