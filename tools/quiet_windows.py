#!/usr/bin/env python3
"""Share of 50 ms windows of a mono 16-bit WAV whose RMS is below -50 dBFS, and its peak.

    tools/quiet_windows.py FILE.wav
"""
import array
import math
import sys
import wave

with wave.open(sys.argv[1], "rb") as w:
    rate = w.getframerate()
    data = array.array("h", w.readframes(w.getnframes()))
n = rate // 20
quiet = windows = 0
for at in range(0, len(data) - n + 1, n):
    block = data[at:at + n]
    rms = math.sqrt(sum(v * v for v in block) / n) / 32768
    windows += 1
    quiet += rms < 10 ** (-50 / 20)
peak = max(abs(v) for v in data) / 32768 if data else 0
print(f"{sys.argv[1]}: {len(data) / rate:.1f} s, {quiet / max(1, windows):.0%} of 50 ms windows below -50 dBFS, peak {peak:.3f}")
