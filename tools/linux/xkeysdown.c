/* Prints the arrow keys and the W A S D keys that the X server holds down, one name a line
 * ("Left", "Up", "d"), from the core keyboard's state, which takes in every keyboard device,
 * XTest's own among them.
 *
 *   xkeysdown */
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>

int main(void) {
  static const struct {
    KeySym Sym;
    const char* Name;
  } keys[] = {{XK_Left, "Left"}, {XK_Up, "Up"}, {XK_Right, "Right"}, {XK_Down, "Down"},
                {XK_a, "a"},       {XK_w, "w"},   {XK_d, "d"},         {XK_s, "s"}};
  char down[32];
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    return 1;
  }
  XQueryKeymap(display, down);
  for (unsigned i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
    KeyCode code = XKeysymToKeycode(display, keys[i].Sym);
    if (code != 0 && (down[code / 8] & (1 << (code % 8))) != 0) {
      printf("%s\n", keys[i].Name);
    }
  }
  XCloseDisplay(display);
  return 0;
}
