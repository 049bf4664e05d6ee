#!/usr/bin/python3
"""Generates the effect textures (RGBA PNGs) under assets/Texture/Effect/.

Beam and Lightning are drawn on line renderers, whose u runs along the line and v across it:
they tile seamlessly in u (so a scrolling offset never shows a seam) and fade to black at the
v edges (the additive shader adds nothing there). Smoke is a soft round puff.
Fixed seeds: the output is the same on every run.
Usage: tools/make_effect_textures.py [output_dir]   (Debian python3 with python3-numpy and python3-pil)
"""
import sys
from pathlib import Path

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 128, 32


def periodic_noise(seed, length, harmonics):
    """A 1-D curve in [-1, 1] that repeats exactly after `length` samples."""
    rng = np.random.default_rng(seed)
    x = np.arange(length) / length
    curve = np.zeros(length)
    for k in range(1, harmonics + 1):
        curve += rng.uniform(-1.0, 1.0) / k * np.sin(2 * np.pi * k * x + rng.uniform(0, 2 * np.pi))
    return curve / max(np.max(np.abs(curve)), 1e-9)


def to_rgba(intensity, tint):
    """White-hot core shading into `tint`; alpha follows intensity."""
    intensity = np.clip(intensity, 0.0, 1.0)
    core = np.clip((intensity - 0.6) / 0.4, 0.0, 1.0)[..., None]
    rgb = intensity[..., None] * (np.array(tint) * (1.0 - core) + core)
    rgba = np.concatenate([rgb, intensity[..., None]], axis=-1)
    return Image.fromarray(np.round(rgba * 255.0).astype(np.uint8), "RGBA")


def beam():
    v = (np.arange(HEIGHT) + 0.5) / HEIGHT - 0.5
    pulse = 0.75 + 0.25 * periodic_noise(1, WIDTH, 6)  # brightness ripples that scroll along
    width = 0.16 + 0.05 * periodic_noise(2, WIDTH, 4)
    core = np.exp(-(v[:, None] / width[None, :]) ** 2)
    glow = 0.35 * np.exp(-(v[:, None] / 0.35) ** 2)
    return to_rgba((core * pulse[None, :] + glow) * (1.0 - (2 * np.abs(v[:, None])) ** 4), (1.0, 1.0, 1.0))


def lightning():
    v = (np.arange(HEIGHT) + 0.5) / HEIGHT - 0.5
    path = 0.28 * periodic_noise(3, WIDTH, 12)  # jagged centre line, periodic in u
    branch = 0.18 * periodic_noise(4, WIDTH, 20)
    bolt = np.exp(-((v[:, None] - path[None, :]) / 0.05) ** 2)
    fork = 0.5 * np.exp(-((v[:, None] - branch[None, :]) / 0.04) ** 2)
    halo = 0.3 * np.exp(-((v[:, None] - path[None, :]) / 0.2) ** 2)
    edge = 1.0 - (2 * np.abs(v[:, None])) ** 6
    return to_rgba((bolt + fork + halo) * edge, (0.55, 0.7, 1.0))


def smoke():
    size = 64
    rng = np.random.default_rng(5)
    y, x = (np.mgrid[0:size, 0:size] + 0.5) / size - 0.5
    r = np.sqrt(x * x + y * y) * 2.0
    lumps = sum(np.sin(2 * np.pi * (rng.uniform(1, 4) * x + rng.uniform(1, 4) * y) + rng.uniform(0, 6.3)) for _ in range(5))
    alpha = np.clip(1.0 - r, 0.0, 1.0) ** 1.5 * (0.8 + 0.04 * lumps)
    grey = 0.75 + 0.1 * lumps / 5.0
    rgba = np.stack([grey, grey, grey, np.clip(alpha, 0.0, 1.0)], axis=-1)
    return Image.fromarray(np.round(np.clip(rgba, 0.0, 1.0) * 255.0).astype(np.uint8), "RGBA")


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "Texture" / "Effect"
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, make in (("Beam", beam), ("Lightning", lightning), ("Smoke", smoke)):
        make().save(out_dir / f"{name}.png", optimize=True)


if __name__ == "__main__":
    main()
