/* The floor for the native program's tick: only the work a tick cannot do without. No window,
 * no toolkit: every 50 ms (a timerfd) one pread of the hdaps position, the same decision, and
 * the same XTest events as tiltkeys sends (a held key as a release and a press, a release only
 * for a key that is down), in one flush. Run by native_vs_peer.sh.
 *
 * With `reader`, the floor of reading beside the loop: the pread is a thread's of its own,
 * every 50 ms on its own clock, and the tick takes its latest reading from an atomic. Run by
 * compare.sh. With HZ, every 1/HZ s instead of 50 ms (bench/rate.sh: the floor at a --rate).
 *
 *   TILTKEYS_HDAPS_ROOT=FOLDER floor_linux [reader] [HZ] */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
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

static int position = -1;
static _Atomic uint64_t latest;  // x high, y low
static long periodNs = 50000000;

static void* Reader(void* unused) {
  (void)unused;
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    int x = 0, y = 0;
    if (ReadPair(position, &x, &y)) {
      atomic_store_explicit(&latest, (uint64_t)(uint32_t)x << 32 | (uint32_t)y,
                            memory_order_relaxed);
    }
    next.tv_nsec += periodNs;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      next.tv_sec++;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  return NULL;
}

int main(int argc, char** argv) {
  int threaded = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "reader") == 0) {
      threaded = 1;
    } else if (atoi(argv[i]) > 0) {
      periodNs = 1000000000L / atoi(argv[i]);
    }
  }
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
  position = open(path, O_RDONLY);
  ReadPair(position, &x, &y);
  atomic_store(&latest, (uint64_t)(uint32_t)x << 32 | (uint32_t)y);
  pthread_t thread;
  if (threaded && pthread_create(&thread, NULL, Reader, NULL) != 0) return 1;
  int timer = timerfd_create(CLOCK_MONOTONIC, 0);
  struct itimerspec period = {{0, periodNs}, {0, periodNs}};
  timerfd_settime(timer, 0, &period, NULL);
  const KeyCode left = XKeysymToKeycode(display, XK_Left), up = XKeysymToKeycode(display, XK_Up),
                right = XKeysymToKeycode(display, XK_Right),
                down = XKeysymToKeycode(display, XK_Down);
  for (;;) {
    uint64_t expirations;
    if (read(timer, &expirations, sizeof expirations) != sizeof expirations) return 1;
    if (threaded) {
      const uint64_t reading = atomic_load_explicit(&latest, memory_order_relaxed);
      x = (int32_t)(uint32_t)(reading >> 32);
      y = (int32_t)(uint32_t)reading;
    } else {
      ReadPair(position, &x, &y);
    }
    Axis(display, y - restY, left, right, horizontal);
    Axis(display, x - restX, up, down, vertical);
    XFlush(display);
  }
}
