/* Prints the arrow keys that the X server holds down, one name a line ("Left", "Up"), from the
 * core keyboard's state, which takes in every keyboard device, XTest's own among them.
 *
 *   xkeysdown */
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>

int main(void) {
  static const struct {
    KeySym Sym;
    const char* Name;
  } arrows[] = {{XK_Left, "Left"}, {XK_Up, "Up"}, {XK_Right, "Right"}, {XK_Down, "Down"}};
  char keys[32];
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    return 1;
  }
  XQueryKeymap(display, keys);
  for (unsigned i = 0; i < sizeof arrows / sizeof arrows[0]; ++i) {
    KeyCode code = XKeysymToKeycode(display, arrows[i].Sym);
    if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) {
      printf("%s\n", arrows[i].Name);
    }
  }
  XCloseDisplay(display);
  return 0;
}
