#!/usr/bin/env python3
"""Makes Ledgo's assets in assets/.

The two wave files are synthesised here with the standard library:
  sentaku.wav  the click of buttons and menus (about 45 ms)
  supura.wav   the chime of the statistics screens (about 0.7 s)

The pictures are painted by the small Qt program tools/make_assets.cpp; with
--pictures this script builds it (target make_assets, not part of `all`) and
runs it on the offscreen platform, and renders the program's icon, drawn by
hand in ledgo.svg, to ledgo.png (64 px, also the windows' icon), ledgo_128.png
and ledgo_256.png with rsvg-convert (Debian's librsvg2-bin).

  python3 tools/make_assets.py              # wave files only
  python3 tools/make_assets.py --pictures   # wave files and pictures
"""
import argparse
import math
import os
import struct
import subprocess
import sys
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The icon's renders; the sizes of the desktop's hicolor theme folders.
ICONS = [(64, "ledgo.png"), (128, "ledgo_128.png"), (256, "ledgo_256.png")]


def write_wave(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 * 32767 / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def click():
    n = int(RATE * 0.045)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 110.0) * min(1.0, i / 12.0)
        s = math.sin(2 * math.pi * 2200 * t) + 0.5 * math.sin(2 * math.pi * 3350 * t)
        s += 0.35 * math.sin(2 * math.pi * 900 * t) * math.exp(-t * 60.0)
        out.append(env * s)
    return out


def chime():
    # Two bell notes a fifth apart, the second starting a little later.
    notes = [(1318.5, 0.0, 1.0), (1975.5, 0.09, 0.8)]
    length = 0.7
    n = int(RATE * length)
    out = [0.0] * n
    for freq, start, gain in notes:
        first = int(start * RATE)
        for i in range(first, n):
            t = (i - first) / RATE
            attack = min(1.0, t / 0.004)
            env = attack * math.exp(-t * 5.5)
            s = math.sin(2 * math.pi * freq * t)
            s += 0.4 * math.sin(2 * math.pi * freq * 2.76 * t) * math.exp(-t * 9.0)
            s += 0.2 * math.sin(2 * math.pi * freq * 5.4 * t) * math.exp(-t * 16.0)
            out[i] += gain * env * s
    fade = int(RATE * 0.05)
    for k in range(fade):
        out[n - 1 - k] *= k / fade
    return out


def pictures(out_dir, build):
    subprocess.check_call(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DLEDGO_TESTS=OFF"])
    subprocess.check_call(["cmake", "--build", build, "--target", "make_assets"])
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.check_call([os.path.join(build, "make_assets"), out_dir], env=env)
    svg = os.path.join(ROOT, "assets", "ledgo.svg")
    for size, name in ICONS:
        subprocess.check_call(["rsvg-convert", "-w", str(size), "-h", str(size), svg,
                               "-o", os.path.join(out_dir, name)])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pictures", action="store_true", help="also build and run the picture painter")
    parser.add_argument("--out", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build-assets"), help="build folder for the painter")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_wave(os.path.join(args.out, "sentaku.wav"), click())
    write_wave(os.path.join(args.out, "supura.wav"), chime())
    if args.pictures:
        pictures(args.out, args.build)
    return 0


if __name__ == "__main__":
    sys.exit(main())
