/* The floor for the native program's tick: only the work a tick cannot do without. No window,
 * no toolkit: every 50 ms (a timerfd) one pread of the hdaps position, the same decision, and
 * the same XTest events as tiltkeys sends (a held key as a release and a press, a release only
 * for a key that is down), in one flush. Run by native_vs_peer.sh.
 *
 *   TILTKEYS_HDAPS_ROOT=FOLDER floor_linux */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/timerfd.h>
#include <unistd.h>

static int ReadPair(int fd, int* x, int* y) {
  char text[64];
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  text[got] = '\0';
  return sscanf(text, "(%d,%d)", x, y) == 2;
}

static void Key(Display* display, KeyCode code, int* down, int press) {
  if (press) {
    if (*down) XTestFakeKeyEvent(display, code, False, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
  } else if (*down) {
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  *down = press;
}

static void Axis(Display* display, int value, KeyCode positive, KeyCode negative, int* down) {
  Key(display, positive, &down[0], value > 20);
  Key(display, negative, &down[1], value < -20);
}

int main(void) {
  const char* root = getenv("TILTKEYS_HDAPS_ROOT");
  char path[4096];
  int restX = 0, restY = 0, x = 0, y = 0;
  int horizontal[2] = {0, 0}, vertical[2] = {0, 0};
  Display* display = XOpenDisplay(NULL);
  if (root == NULL || display == NULL) return 1;
  snprintf(path, sizeof path, "%s/calibrate", root);
  int calibrate = open(path, O_RDONLY);
  if (calibrate < 0 || !ReadPair(calibrate, &restX, &restY)) return 1;
  close(calibrate);
  snprintf(path, sizeof path, "%s/position", root);
  int position = open(path, O_RDONLY);
  int timer = timerfd_create(CLOCK_MONOTONIC, 0);
  struct itimerspec period = {{0, 50000000}, {0, 50000000}};
  timerfd_settime(timer, 0, &period, NULL);
  const KeyCode left = XKeysymToKeycode(display, XK_Left), up = XKeysymToKeycode(display, XK_Up),
                right = XKeysymToKeycode(display, XK_Right),
                down = XKeysymToKeycode(display, XK_Down);
  for (;;) {
    uint64_t expirations;
    if (read(timer, &expirations, sizeof expirations) != sizeof expirations) return 1;
    ReadPair(position, &x, &y);
    Axis(display, y - restY, left, right, horizontal);
    Axis(display, x - restX, up, down, vertical);
    XFlush(display);
  }
}
