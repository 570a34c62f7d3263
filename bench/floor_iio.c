/* The floor for tilt-to-key latency on the kernel bench: the least a program that steers with
 * an IIO accelerometer must do. Every 1/HZ s (a timerfd) it reads in_accel_x_raw, and with
 * three axes _y_raw and _z_raw too (each a request to a HID sensor hub), and presses KEY_LEFT
 * on a uinput keyboard of its own while x is below -THRESHOLD, releasing it above. Run by
 * bench/kernel_latency.sh, in the guest.
 *
 *   floor_iio FOLDER HZ AXES THRESHOLD      (AXES: 1 or 3) */
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

static int Emit(int fd, int type, int code, int value) {
  struct input_event event;
  memset(&event, 0, sizeof event);
  event.type = type;
  event.code = code;
  event.value = value;
  return write(fd, &event, sizeof event) == sizeof event;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: floor_iio FOLDER HZ AXES THRESHOLD\n");
    return 2;
  }
  const long hz = atol(argv[2]);
  const int axes = atoi(argv[3]);
  const long threshold = atol(argv[4]);
  int raw[3];
  for (int axis = 0; axis < axes; ++axis) {
    char path[512];
    snprintf(path, sizeof path, "%s/in_accel_%c_raw", argv[1], "xyz"[axis]);
    raw[axis] = open(path, O_RDONLY);
    if (raw[axis] < 0) {
      perror(path);
      return 1;
    }
  }
  const int keys = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
  struct uinput_setup setup;
  memset(&setup, 0, sizeof setup);
  setup.id.bustype = BUS_VIRTUAL;
  strcpy(setup.name, "floor arrow keys");
  if (keys < 0 || ioctl(keys, UI_SET_EVBIT, EV_KEY) < 0 ||
      ioctl(keys, UI_SET_KEYBIT, KEY_LEFT) < 0 || ioctl(keys, UI_DEV_SETUP, &setup) < 0 ||
      ioctl(keys, UI_DEV_CREATE) < 0) {
    perror("uinput");
    return 1;
  }
  const int timer = timerfd_create(CLOCK_MONOTONIC, 0);
  struct itimerspec every = {{0, 1000000000L / hz}, {0, 1000000000L / hz}};
  timerfd_settime(timer, 0, &every, NULL);
  int down = 0;
  for (;;) {
    unsigned long long expired;
    if (read(timer, &expired, sizeof expired) != sizeof expired) {
      return 1;
    }
    long value[3] = {0, 0, 0};
    int good = 1;
    for (int axis = 0; axis < axes; ++axis) {
      char text[32];
      const ssize_t got = pread(raw[axis], text, sizeof text - 1, 0);
      if (got <= 0) {
        good = 0;
        break;
      }
      text[got] = '\0';
      value[axis] = strtol(text, NULL, 10);
    }
    if (!good) {
      continue;
    }
    const int press = value[0] < -threshold;
    if (press != down) {
      down = press;
      Emit(keys, EV_KEY, KEY_LEFT, press);
      Emit(keys, EV_SYN, SYN_REPORT, 0);
    }
  }
}
