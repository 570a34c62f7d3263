#!/usr/bin/python3
"""A HID sensor hub with one Accelerometer 3D, made through /dev/uhid, for the kernel's own
hid-sensor-hub and hid-sensor-accel-3d drivers to serve as the IIO device accel_3d.

It answers the kernel's GET_REPORT and SET_REPORT requests as a hub does: the feature report
(report interval, reporting state, power state) with what was last set, and the input report
with the acceleration it holds now, in thousandths of g on each axis. While the kernel has set
it reporting all events at full power (as it does while the IIO buffer is enabled), it also
pushes that input report every report interval, as a hub streams its samples. Commands, one a line,
come from the file named on the command line (a FIFO), so that a test can change them while
tiltkeys runs:

    raw X Y Z        the acceleration to answer with (flat and face up: 0 0 -1000)
    answer normal    answer every input report at once (the default)
    answer error     answer input reports with an I/O error, as a hub that is asleep does
    answer silent    never answer input reports, as a hub that hangs does
    answer delay MS  answer input reports MS milliseconds late
    still on         stream only samples that differ from the last one streamed, as a hub
                     with a change sensitivity does (still off: every sample)
    destroy          unplug the hub (UHID_DESTROY)
    create           plug it in again
    quit             unplug it and end

It prints "ready" once the kernel has started the device, "destroyed" when unplugged, one
line for each input report the kernel asks for, with what it did, "pushed" for each input
report it streams, "interval" with the report interval each time the kernel sets the feature
report, and "changed" with the time of day (as evdev stamps events) whenever it
takes a new acceleration.
"""
import os
import select
import struct
import sys
import time

UHID_DESTROY, UHID_START, UHID_STOP, UHID_OPEN, UHID_CLOSE, UHID_OUTPUT = 1, 2, 3, 4, 5, 6
UHID_GET_REPORT, UHID_GET_REPORT_REPLY, UHID_CREATE2, UHID_INPUT2 = 9, 10, 11, 12
UHID_SET_REPORT, UHID_SET_REPORT_REPLY = 13, 14
UHID_FEATURE_REPORT, UHID_INPUT_REPORT = 0, 2
EVENT_SIZE = 4 + 4372  # struct uhid_event: the type and its largest request, uhid_create2_req
BUS_VIRTUAL, VENDOR, PRODUCT = 0x06, 0x1209, 0x7117
EIO = 5
REPORT_ID = 1
ALL_EVENTS, FULL_POWER = 2, 2  # the selectors' indices + 1, as the driver sends them


def usage(page_usage):
    return bytes([0x0A]) + struct.pack("<H", page_usage)


# One Physical collection on the Sensor page, usage Accelerometer 3D; one report ID for the
# feature report and the input report.
DESCRIPTOR = b"".join([
    b"\x05\x20",              # Usage Page (Sensor)
    b"\x09\x73",              # Usage (Accelerometer 3D)
    b"\xa1\x00",              # Collection (Physical)
    b"\x85" + bytes([REPORT_ID]),
    # Report interval, in ms: without it, the driver's first raw read never returns.
    usage(0x030E), b"\x15\x00", b"\x27\xff\xff\xff\x7f", b"\x75\x20", b"\x95\x01",
    b"\x55\x00", b"\xb1\x02",  # Feature (Data, Var, Abs)
    # Reporting state and power state: selector arrays. The driver sends the selector's index
    # + 1, so their logical minimum is 1.
    usage(0x0316), b"\x15\x01", b"\x25\x06", b"\x75\x08", b"\x95\x01", b"\xa1\x02",
    b"".join(usage(0x0840 + i) for i in range(6)), b"\xb1\x00", b"\xc0",
    usage(0x0319), b"\x15\x01", b"\x25\x06", b"\x75\x08", b"\x95\x01", b"\xa1\x02",
    b"".join(usage(0x0850 + i) for i in range(6)), b"\xb1\x00", b"\xc0",
    # X, Y and Z, each an Input item of its own: 16-bit, in units of 10^-3 g.
    usage(0x0453), b"\x16\x01\x80", b"\x26\xff\x7f", b"\x75\x10", b"\x95\x01", b"\x55\x0d",
    b"\x81\x02",
    usage(0x0454), b"\x81\x02",
    usage(0x0455), b"\x81\x02",
    b"\xc0",
])


class Hub:
    def __init__(self):
        self.fd = None
        self.raw = [0, 0, -1000]
        self.answer = "normal"
        self.delay = 0.0
        self.interval = 10  # ms
        self.reporting = 1  # what the kernel set last; 1 is the first selector
        self.power = 1
        self.late = []  # (when, request id) of input reports to answer later
        self.next_push = None  # when the next streamed input report is due
        self.still = False  # stream only what changed
        self.streamed = None  # the acceleration last streamed

    def streaming(self):
        return (self.fd is not None and self.answer == "normal" and self.reporting == ALL_EVENTS
                and self.power == FULL_POWER)

    def push_due(self):
        now = time.monotonic()
        if not self.streaming():
            self.next_push = None
            return
        if self.next_push is None:
            self.next_push = now + max(self.interval, 1) / 1000
        while self.next_push <= now:
            if not self.still or self.raw != self.streamed:
                report = self.input_report()
                os.write(self.fd, struct.pack("<IH", UHID_INPUT2, len(report)) +
                         report.ljust(4096, b"\0"))
                self.streamed = list(self.raw)
                say("pushed")
            self.next_push += max(self.interval, 1) / 1000
            if self.next_push < now:
                self.next_push = now + max(self.interval, 1) / 1000

    def create(self):
        self.fd = os.open("/dev/uhid", os.O_RDWR | os.O_CLOEXEC)
        name = b"tiltkeys test sensor hub"
        request = struct.pack("<128s64s64sHHIIII", name, b"tiltkeys-test", b"", len(DESCRIPTOR),
                              BUS_VIRTUAL, VENDOR, PRODUCT, 1, 0) + DESCRIPTOR
        os.write(self.fd, struct.pack("<I", UHID_CREATE2) + request.ljust(4372, b"\0"))

    def destroy(self):
        if self.fd is not None:
            os.write(self.fd, struct.pack("<I", UHID_DESTROY).ljust(EVENT_SIZE, b"\0"))
            os.close(self.fd)
            self.fd = None
            self.late = []
            say("destroyed")

    def reply_get(self, request, err, data=b""):
        os.write(self.fd, struct.pack("<IIHH", UHID_GET_REPORT_REPLY, request, err, len(data)) +
                 data.ljust(4096, b"\0"))

    def feature(self):
        return struct.pack("<BIBB", REPORT_ID, self.interval, self.reporting, self.power)

    def input_report(self):
        return struct.pack("<Bhhh", REPORT_ID, *self.raw)

    def on_event(self):
        event = os.read(self.fd, EVENT_SIZE)
        kind = struct.unpack_from("<I", event)[0]
        if kind == UHID_START:
            say("ready")
        elif kind == UHID_GET_REPORT:
            request, number, rtype = struct.unpack_from("<IBB", event, 4)
            if rtype == UHID_FEATURE_REPORT:
                self.reply_get(request, 0, self.feature())
            elif rtype == UHID_INPUT_REPORT:
                say(f"input report asked: {self.answer}")
                if self.answer == "normal":
                    self.reply_get(request, 0, self.input_report())
                elif self.answer == "error":
                    self.reply_get(request, EIO)
                elif self.answer == "delay":
                    self.late.append((time.monotonic() + self.delay, request))
            else:
                self.reply_get(request, EIO)
        elif kind == UHID_SET_REPORT:
            request, number, rtype, size = struct.unpack_from("<IBBH", event, 4)
            data = event[12:12 + size]
            if rtype == UHID_FEATURE_REPORT and len(data) >= 7:
                was_on = self.power == FULL_POWER
                _, self.interval, self.reporting, self.power = struct.unpack_from("<BIBB", data)
                if self.power == FULL_POWER and not was_on:
                    self.streamed = None  # powered up, it streams where it is first
                say(f"interval {self.interval} reporting {self.reporting} power {self.power}")
            os.write(self.fd, struct.pack("<IIH", UHID_SET_REPORT_REPLY, request, 0)
                     .ljust(EVENT_SIZE, b"\0"))

    def answer_late(self):
        now = time.monotonic()
        due = [request for when, request in self.late if when <= now]
        self.late = [(when, request) for when, request in self.late if when > now]
        for request in due:
            self.reply_get(request, 0, self.input_report())

    def command(self, line):
        words = line.split()
        if not words:
            return True
        if words[0] == "raw":
            self.raw = [int(v) for v in words[1:4]]
            say(f"changed {time.time():.6f}")
        elif words[0] == "answer":
            self.answer = words[1]
            self.delay = int(words[2]) / 1000 if words[1] == "delay" else 0.0
        elif words[0] == "still":
            self.still = words[1] == "on"
        elif words[0] == "destroy":
            self.destroy()
        elif words[0] == "create":
            self.create()
        elif words[0] == "quit":
            self.destroy()
            return False
        else:
            say(f"unknown command: {line.strip()}")
        return True


def say(text):
    print(text, flush=True)


def main():
    commands = os.open(sys.argv[1], os.O_RDWR)  # O_RDWR: no end of file between writers
    hub = Hub()
    hub.create()
    pending = b""
    running = True
    while running:
        fds = [commands] + ([hub.fd] if hub.fd is not None else [])
        due = [when for when, _ in hub.late] + ([hub.next_push] if hub.next_push else [])
        timeout = min(due, default=None)
        if timeout is not None:
            timeout = max(0.0, timeout - time.monotonic())
        readable, _, _ = select.select(fds, [], [], timeout)
        if hub.fd is not None and hub.fd in readable:
            hub.on_event()
        hub.answer_late()
        hub.push_due()
        if commands in readable:
            pending += os.read(commands, 4096)
            while b"\n" in pending and running:
                line, pending = pending.split(b"\n", 1)
                running = hub.command(line.decode())


if __name__ == "__main__":
    main()
