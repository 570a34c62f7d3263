/* A plain X window of the given name and WM_CLASS, shown until it is killed: a game's window
 * for the profiles' tests.
 *
 *   xclass NAME INSTANCE CLASS */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv) {
  Display* display;
  Window window;
  XClassHint hint;
  XEvent event;
  if (argc != 4 || (display = XOpenDisplay(NULL)) == NULL) {
    return 1;
  }
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 300, 200, 0, 0,
                               WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, argv[1]);
  hint.res_name = argv[2];
  hint.res_class = argv[3];
  XSetClassHint(display, window, &hint);
  XSelectInput(display, window, KeyPressMask | FocusChangeMask);
  XMapWindow(display, window);
  for (;;) {
    XNextEvent(display, &event);
  }
}
