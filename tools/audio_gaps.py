#!/usr/bin/env python3
"""Counts the drop-outs in a raw recording of the game's sound (SDL's disk driver).

    tools/audio_gaps.py FILE.raw [--rate 44100] [--min-ms 3]

The file is mono signed 16-bit at the game's rate. The music never rests on exact zero, so
once sound has started, a run of exact zeros of at least --min-ms that sound follows again
is a moment the device found the queue empty. The tail (after the last sound) is not counted.
"""
import argparse
import array
import sys

ap = argparse.ArgumentParser()
ap.add_argument("file")
ap.add_argument("--rate", type=int, default=44100)
ap.add_argument("--min-ms", type=float, default=3.0)
args = ap.parse_args()

data = array.array("h")
with open(args.file, "rb") as f:
    data.frombytes(f.read())
if sys.byteorder != "little":
    data.byteswap()
n = len(data)
first = next((i for i, v in enumerate(data) if v != 0), n)
last = next((i for i in range(n - 1, -1, -1) if data[i] != 0), -1)
min_run = int(args.min_ms * args.rate / 1000)
gaps, starts, lost, run = [], [], 0, 0
for i in range(first, last + 1):
    if data[i] == 0:
        run += 1
        continue
    if run >= min_run:
        gaps.append(run)
        starts.append((i - run - first) / args.rate)
        lost += run
    run = 0
secs = max(0, last - first + 1) / args.rate
longest = max(gaps, default=0) * 1000 / args.rate
print(f"{args.file}: {secs:.1f} s of sound, {len(gaps)} drop-outs of {args.min_ms:g} ms or more, "
      f"{lost * 1000 / args.rate:.0f} ms lost, longest {longest:.0f} ms"
      + (f" (at {', '.join(f'{t:.1f}' for t in starts[:8])}{' ...' if len(starts) > 8 else ''} s)" if starts else ""))
