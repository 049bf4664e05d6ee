#!/usr/bin/python3
"""Synthesises the UI sounds (16-bit mono WAV, 44.1 kHz) under assets/Sound/; the weapon sounds
come from their own generator, which leaves an existing "Click" alone.

"Click" is the sound every button plays before its handler: a short, bright tick (a decaying
sine pair with a noise transient), quiet enough to repeat fast. The noise has a fixed seed, so
the output is the same on every run.
Usage: tools/make_ui_sounds.py [output_dir]   (Debian python3 with python3-numpy; wave is standard)
"""
import sys
import wave
from pathlib import Path

import numpy as np

RATE = 44100
ROOT = Path(__file__).resolve().parent.parent


def envelope(t, attack, decay):
    return np.minimum(t / attack, 1.0) * np.exp(-t / decay)


def click():
    t = np.arange(int(RATE * 0.07)) / RATE
    tone = 0.6 * np.sin(2 * np.pi * 1850 * t) + 0.3 * np.sin(2 * np.pi * 3100 * t)
    transient = np.random.default_rng(7).standard_normal(t.size) * np.exp(-t / 0.003)
    return 0.45 * (tone * envelope(t, 0.0008, 0.012) + 0.35 * transient)


def write_wav(path, samples):
    pcm = (np.clip(samples, -1.0, 1.0) * 32767).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "Sound"
    out_dir.mkdir(parents=True, exist_ok=True)
    write_wav(out_dir / "Click.wav", click())
    print(f"make_ui_sounds: wrote Click.wav to {out_dir}")


if __name__ == "__main__":
    main()
