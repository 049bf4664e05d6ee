#!/usr/bin/python3
"""Synthesises the weapon and UI sounds (44.1 kHz, 16-bit mono WAV) under assets/Sound/.

Each sound is a few lines of noise, oscillators and envelopes; every random source has a fixed
seed, so the output is byte-identical on every run. Every sound is peak-normalised and shorter
than 1.5 s. "Click" is only written when it is not there yet (the UI may ship its own).
Usage: tools/make_sounds.py [output_dir]   (Debian python3 with python3-numpy)
"""
import sys
import wave
from pathlib import Path

import numpy as np

RATE = 44100
PEAK = 0.89  # headroom below full scale


def timeline(seconds):
    return np.arange(int(RATE * seconds)) / RATE


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, int(RATE * seconds))


def lowpass(signal, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a scalar or one value per sample (sweeps)."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=float), signal.shape)
    alpha = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    out = np.empty_like(signal)
    state = 0.0
    for i, (x, a) in enumerate(zip(signal, alpha)):
        state += a * (x - state)
        out[i] = state
    return out


def highpass(signal, cutoff):
    return signal - lowpass(signal, cutoff)


def envelope(t, attack, decay_rate):
    """Linear attack then exponential decay (decay_rate per second)."""
    rise = np.clip(t / max(attack, 1e-6), 0.0, 1.0)
    return rise * np.exp(-decay_rate * np.maximum(t - attack, 0.0))


def fade_out(signal, seconds=0.02):
    n = min(len(signal), int(RATE * seconds))
    signal[-n:] *= np.linspace(1.0, 0.0, n)
    return signal


def sweep(t, f0, f1, curve=1.0):
    """Phase of a tone gliding from f0 to f1 over the length of t."""
    span = t[-1] if len(t) > 1 else 1.0
    freq = f0 + (f1 - f0) * np.power(t / span, curve)
    return 2.0 * np.pi * np.cumsum(freq) / RATE


def boom(seconds, body_hz, rumble_cut, decay, seed):
    t = timeline(seconds)
    thump = np.sin(sweep(t, body_hz * 2.5, body_hz * 0.6, 0.4)) * envelope(t, 0.004, decay * 1.6)
    crack = highpass(noise(seconds, seed), 1500.0) * envelope(t, 0.001, 40.0)
    rumble = lowpass(noise(seconds, seed + 1), rumble_cut) * 4.0 * envelope(t, 0.01, decay)
    return thump + 0.5 * crack + rumble


def rumble():
    """The ground shaking under a big strike: a slow swell of sub-bass noise and a 32 Hz tone."""
    t = timeline(1.4)
    swell = envelope(t, 0.12, 2.2)
    ground = lowpass(lowpass(noise(1.4, 41), 90.0), 90.0) * 12.0
    tone = np.sin(sweep(t, 38.0, 26.0)) * 0.6
    return (ground + tone) * swell * (1.0 + 0.3 * np.sin(2.0 * np.pi * 7.0 * t))


def shot_rocket():
    t = timeline(0.9)
    hiss = noise(0.9, 11)
    cut = 400.0 + 3500.0 * np.sin(np.pi * t / t[-1]) ** 2
    return lowpass(hiss, cut) * envelope(t, 0.15, 3.0) * 3.0


def shot_throw():
    t = timeline(0.5)
    swish = lowpass(highpass(noise(0.5, 12), 300.0), 2500.0 + 2000.0 * np.sin(np.pi * t / t[-1]))
    return swish * np.sin(np.pi * t / t[-1]) ** 2


def shot_laser():
    t = timeline(0.35)
    return np.sign(np.sin(sweep(t, 2200.0, 300.0, 0.5))) * 0.5 * envelope(t, 0.003, 9.0)


def shot_gun():
    t = timeline(0.18)
    pop = highpass(noise(0.18, 13), 600.0) * envelope(t, 0.001, 45.0)
    knock = np.sin(sweep(t, 220.0, 90.0)) * envelope(t, 0.001, 30.0)
    return pop + knock


def shot_frost():
    t = timeline(0.6)
    chime = sum(np.sin(2 * np.pi * f * t) / (k + 1) for k, f in enumerate((1318.5, 1975.5, 2637.0)))
    return (chime + 0.3 * highpass(noise(0.6, 14), 4000.0)) * envelope(t, 0.01, 6.0)


def crackle(seconds, seed, density):
    """Random sparks: sharp noise bursts over a buzzing 100 Hz hum."""
    rng = np.random.default_rng(seed)
    t = timeline(seconds)
    sparks = np.zeros_like(t)
    for start in rng.uniform(0.0, seconds - 0.03, int(seconds * density)):
        i = int(start * RATE)
        n = int(RATE * rng.uniform(0.003, 0.02))
        sparks[i:i + n] += rng.uniform(-1.0, 1.0, n) * rng.uniform(0.4, 1.0)
    hum = np.sign(np.sin(2 * np.pi * 100.0 * t)) * 0.15
    return highpass(sparks, 800.0) + hum


def shot_electric():
    t = timeline(0.6)
    return crackle(0.6, 15, 60) * envelope(t, 0.005, 4.0)


def beam_laser():
    # Loops while the beam is held: whole periods of every partial, no envelope.
    t = timeline(1.0)
    tone = np.sin(2 * np.pi * 440.0 * t) + 0.5 * np.sin(2 * np.pi * 880.0 * t + 2.0 * np.sin(2 * np.pi * 6.0 * t))
    return tone + 0.2 * np.sin(2 * np.pi * 1760.0 * t)


def beam_electric():
    return crackle(1.0, 16, 90)


def roar_dragon():
    t = timeline(1.3)
    pitch = 85.0 + 35.0 * np.sin(np.pi * t / t[-1])
    phase = 2 * np.pi * np.cumsum(pitch) / RATE
    growl = sum(np.sin(k * phase) / k for k in range(1, 9)) * (1.0 + 0.5 * np.sin(2 * np.pi * 23.0 * t))
    breath = lowpass(noise(1.3, 17), 1800.0) * 2.0
    return (growl + breath) * envelope(t, 0.25, 2.2)


def engine_hum():
    t = timeline(1.4)
    buzz = sum(np.sin(2 * np.pi * f * t) for f in (110.0, 111.5, 220.0)) / 3.0
    jet = lowpass(noise(1.4, 18), 900.0) * 3.0
    swell = np.sin(np.pi * t / t[-1])
    return (buzz + jet) * swell


def saucer_warble():
    t = timeline(1.2)
    freq = 700.0 + 250.0 * np.sin(2 * np.pi * 7.0 * t) + 300.0 * t
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    return (np.sin(phase) + 0.3 * np.sin(2 * phase)) * envelope(t, 0.05, 1.2)


def hit_laser():
    t = timeline(0.5)
    sizzle = highpass(noise(0.5, 19), 2500.0) * envelope(t, 0.002, 8.0)
    return sizzle + np.sin(sweep(t, 900.0, 120.0, 0.5)) * envelope(t, 0.002, 10.0)


def hit_electric():
    t = timeline(0.7)
    thunder = lowpass(noise(0.7, 20), 500.0) * 3.0 * envelope(t, 0.01, 5.0)
    return crackle(0.7, 21, 120) * envelope(t, 0.001, 6.0) + thunder


def shatter_ice():
    rng = np.random.default_rng(22)
    t = timeline(1.0)
    out = highpass(noise(1.0, 23), 3000.0) * envelope(t, 0.001, 12.0)
    for _ in range(14):  # glass shards: short bright pings scattered after the break
        start = rng.uniform(0.0, 0.5)
        f = rng.uniform(2500.0, 6500.0)
        shard = np.sin(2 * np.pi * f * (t - start)) * envelope(np.maximum(t - start, 0.0), 0.001, 25.0)
        out += np.where(t >= start, shard, 0.0) * rng.uniform(0.2, 0.5)
    return out + 0.6 * boom(1.0, 60.0, 250.0, 7.0, 24)


def hit_bullet():
    t = timeline(0.25)
    return highpass(noise(0.25, 25), 400.0) * envelope(t, 0.001, 25.0) + np.sin(sweep(t, 160.0, 60.0)) * envelope(t, 0.001, 18.0)


def hit_metal():
    t = timeline(1.0)
    partials = ((523.0, 1.0), (1187.0, 0.6), (1663.0, 0.4), (2791.0, 0.25))
    clang = sum(a * np.sin(2 * np.pi * f * t) * np.exp(-t * (4.0 + f / 600.0)) for f, a in partials)
    return clang + 0.8 * boom(1.0, 55.0, 300.0, 6.0, 26)


def click():
    t = timeline(0.06)
    return np.sin(2 * np.pi * 1800.0 * t) * envelope(t, 0.0005, 90.0) + 0.3 * noise(0.06, 27) * envelope(t, 0.0005, 200.0)


SOUNDS = {
    "Shot_Rocket": shot_rocket,
    "Shot_Throw": shot_throw,
    "Shot_Laser": shot_laser,
    "Shot_Gun": shot_gun,
    "Shot_Frost": shot_frost,
    "Shot_Electric": shot_electric,
    "Beam_Laser": beam_laser,
    "Beam_Electric": beam_electric,
    "Roar_Dragon": roar_dragon,
    "Engine_Aircraft": engine_hum,
    "Warble_Saucer": saucer_warble,
    "Boom_Small": lambda: boom(0.8, 70.0, 600.0, 7.0, 31),
    "Boom_Medium": lambda: boom(1.1, 55.0, 400.0, 4.5, 32),
    "Boom_Big": lambda: boom(1.45, 40.0, 250.0, 2.8, 33),
    "Hit_Laser": hit_laser,
    "Hit_Electric": hit_electric,
    "Hit_Bullet": hit_bullet,
    "Hit_Metal": hit_metal,
    "Shatter_Ice": shatter_ice,
    "Rumble": rumble,
}
LOOPING = {"Beam_Laser", "Beam_Electric"}  # played looped by held beams: no fade at the seam


def write_wav(path, signal):
    signal = signal - np.mean(signal)
    signal = signal / max(np.max(np.abs(signal)), 1e-9) * PEAK
    pcm = np.round(signal * 32767.0).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "Sound"
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        signal = make()
        assert len(signal) < 1.5 * RATE, name
        write_wav(out_dir / f"{name}.wav", signal if name in LOOPING else fade_out(signal))
    if not (out_dir / "Click.wav").exists():
        write_wav(out_dir / "Click.wav", fade_out(click(), 0.005))


if __name__ == "__main__":
    main()
