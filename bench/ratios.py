#!/usr/bin/env python3
"""Reads tick_bench's JSON and prints each tick case against the floor with as many key events:
median time per tick, allocations per tick, and the ratio tick / floor."""
import json
import sys

# Events per tick for each (horizontal, vertical) row: 1 key-down or 2 key-ups per axis.
def events(h, v):
    return (2 if h == 1 else 1) + (2 if v == 1 else 1)

NAMES = ["above 20", "-20 to 20", "below -20"]

results = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        results[b["run_name"]] = b

print("| horizontal | vertical | events | tick ns | floor ns | tick / floor | allocs/tick |")
print("|---|---|---|---|---|---|---|")
for v in range(3):
    for h in range(3):
        tick = results[f"BM_Tick/h:{h}/v:{v}"]
        floor = results[f"BM_Floor/events:{events(h, v)}"]
        print(f"| {NAMES[h]} | {NAMES[v]} | {events(h, v)} | {tick['real_time']:.1f} | "
              f"{floor['real_time']:.1f} | {tick['real_time'] / floor['real_time']:.2f} | "
              f"{tick['allocs/tick']:g} |")
decision = results["BM_Decision"]
print(f"\nThe decision alone: {decision['real_time']:.1f} ns")

print("\n--pulse beside the tick without it that sends the same events (at half tilt, the mean of")
print("the 2-event and the 4-event tick):\n")
print("| pose | events a tick | --pulse ns | without ns | ratio | allocs/tick |")
print("|---|---|---|---|---|---|")
two = results["BM_Tick/h:0/v:0"]["real_time"]
four = results["BM_Tick/h:1/v:1"]["real_time"]
for pose, name, events, same in [(0, "full tilt", "2", two),
                                 (1, "half of full tilt", "2 and 4 in turn", (two + four) / 2),
                                 (2, "level", "4", four)]:
    pulse = results[f"BM_PulseTick/pose:{pose}"]
    print(f"| {name} | {events} | {pulse['real_time']:.1f} | {same:.1f} | "
          f"{pulse['real_time'] / same:.2f} | {pulse['allocs/tick']:g} |")

print("\n--gamepad and --mouse beside the key tick at the same tilt, 30 and 30 (the key tick with")
print("the same turns of 30 and 31 where the stick moves):\n")
print("| output | ns | key tick ns | ratio | allocs/tick |")
print("|---|---|---|---|---|")
turning = results["BM_KeyTickTurning"]["real_time"]
shaped = "--stick-floor 20 --curve 2.0 --vertical-speed 150"
for name, bench, same in [("--gamepad, the stick held", "BM_GamepadTick/moving:0/shaped:0", two),
                          ("--gamepad, the stick moving", "BM_GamepadTick/moving:1/shaped:0", turning),
                          ("--mouse, 8 pixels each way", "BM_MouseTick/shaped:0", two),
                          (f"--gamepad {shaped}, held", "BM_GamepadTick/moving:0/shaped:1", two),
                          (f"--gamepad {shaped}, moving", "BM_GamepadTick/moving:1/shaped:1",
                           turning),
                          (f"--mouse {shaped}", "BM_MouseTick/shaped:1", two)]:
    analog = results[bench]
    print(f"| {name} | {analog['real_time']:.1f} | {same:.1f} | "
          f"{analog['real_time'] / same:.2f} | {analog['allocs/tick']:g} |")
