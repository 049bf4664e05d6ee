#!/usr/bin/python3
"""Generates the tileable planet surface textures (256x256 PNGs) under assets/Texture/Planet/.

Every texture is built from periodic noise (white noise shaped in frequency space), so it
tiles seamlessly; the seeds are fixed, so the output is the same on every run.
Usage: tools/make_planet_textures.py [output_dir]   (Debian python3 with python3-numpy and python3-pil)
"""
import sys
from pathlib import Path

import numpy as np
from PIL import Image

SIZE = 256


def fractal_noise(seed, beta=2.0, size=SIZE, low_cut=1.0):
    """Tileable fractal noise in [0, 1]: spectrum ~ 1/f^(beta/2) amplitude."""
    rng = np.random.default_rng(seed)
    white = rng.standard_normal((size, size))
    fy = np.fft.fftfreq(size)[:, None] * size
    fx = np.fft.fftfreq(size)[None, :] * size
    f = np.sqrt(fx * fx + fy * fy)
    f[0, 0] = 1.0
    amplitude = 1.0 / np.power(np.maximum(f, low_cut), beta / 2.0)
    amplitude[0, 0] = 0.0
    field = np.real(np.fft.ifft2(np.fft.fft2(white) * amplitude))
    field -= field.min()
    return field / max(field.max(), 1e-9)


def ridged(noise):
    """Sharp crests where the noise crosses its middle: cracks, veins, ridges."""
    return 1.0 - np.abs(noise * 2.0 - 1.0)


def palette(t, stops):
    """Maps t in [0, 1] through colour stops [(pos, (r, g, b)), ...]."""
    t = np.clip(t, 0.0, 1.0)
    positions = np.array([p for p, _ in stops])
    colours = np.array([c for _, c in stops], dtype=np.float64)
    out = np.empty(t.shape + (3,))
    for channel in range(3):
        out[..., channel] = np.interp(t, positions, colours[:, channel])
    return out


def to_image(rgb):
    return Image.fromarray(np.clip(rgb * 255.0 + 0.5, 0, 255).astype(np.uint8), "RGB")


def rock():
    base = fractal_noise(11, 2.2)
    detail = fractal_noise(12, 1.2)
    cracks = np.power(ridged(fractal_noise(13, 3.4)), 30.0)
    t = 0.65 * base + 0.35 * detail
    rgb = palette(t, [(0.0, (0.22, 0.19, 0.17)), (0.5, (0.45, 0.40, 0.35)), (1.0, (0.70, 0.65, 0.58))])
    return rgb * (1.0 - 0.55 * cracks[..., None])


def ice():
    base = fractal_noise(21, 2.4)
    frost = fractal_noise(22, 0.8)
    cracks = np.power(ridged(fractal_noise(23, 3.4)), 40.0)
    t = 0.7 * base + 0.3 * frost
    rgb = palette(t, [(0.0, (0.55, 0.70, 0.85)), (0.6, (0.80, 0.90, 0.97)), (1.0, (0.97, 0.99, 1.0))])
    return rgb * (1.0 - 0.35 * cracks[..., None])


def lava():
    crust = fractal_noise(31, 2.0)
    veins = np.power(ridged(fractal_noise(32, 3.2)), 10.0)
    glow = np.clip(veins * 1.4 - 0.15 * crust, 0.0, 1.0)
    rock_rgb = palette(crust, [(0.0, (0.05, 0.04, 0.04)), (1.0, (0.25, 0.20, 0.18))])
    hot = palette(glow, [(0.0, (0.6, 0.08, 0.0)), (0.6, (1.0, 0.45, 0.05)), (1.0, (1.0, 0.9, 0.4))])
    w = np.clip(glow * 1.5, 0.0, 1.0)[..., None]
    return rock_rgb * (1.0 - w) + hot * w


def gas():
    y = np.arange(SIZE)[:, None] / SIZE
    warp = fractal_noise(41, 2.6) - 0.5
    swirl = fractal_noise(42, 1.6) - 0.5
    # Integer band counts keep the pattern periodic vertically.
    bands = 0.5 + 0.3 * np.sin(2 * np.pi * (4 * y + 0.25 * warp)) + 0.2 * np.sin(2 * np.pi * (11 * y + 0.4 * warp))
    t = np.clip(bands + 0.25 * swirl, 0.0, 1.0) * np.ones((1, SIZE))
    return palette(t, [(0.0, (0.45, 0.25, 0.12)), (0.35, (0.80, 0.55, 0.30)), (0.65, (0.93, 0.85, 0.68)),
                       (1.0, (0.70, 0.40, 0.22))])


def metal():
    y, x = np.mgrid[0:SIZE, 0:SIZE]
    panel = 64
    px, py = x % panel, y % panel
    seams = ((px < 2) | (py < 2)).astype(np.float64)
    rivets = np.zeros((SIZE, SIZE))
    for cx in (8, panel - 8):
        for cy in (8, panel - 8):
            rivets = np.maximum(rivets, np.clip(1.0 - np.hypot(px - cx, py - cy) / 3.0, 0.0, 1.0))
    rng = np.random.default_rng(51)
    shade = rng.uniform(0.85, 1.1, size=(SIZE // panel, SIZE // panel))
    tint = np.kron(shade, np.ones((panel, panel)))
    brushed = fractal_noise(52, 1.0)
    brushed = np.repeat(brushed.mean(axis=1, keepdims=True), SIZE, axis=1) * 0.5 + brushed * 0.5
    v = (0.45 + 0.2 * brushed) * tint * (1.0 - 0.6 * seams) + 0.35 * rivets
    return palette(v, [(0.0, (0.10, 0.11, 0.13)), (0.5, (0.50, 0.53, 0.58)), (1.0, (0.90, 0.92, 0.96))])


def desert():
    x = np.arange(SIZE)[None, :] / SIZE
    y = np.arange(SIZE)[:, None] / SIZE
    warp = fractal_noise(61, 2.6) - 0.5
    dunes = 0.5 + 0.5 * np.sin(2 * np.pi * (3 * x + 2 * y + 0.6 * warp))
    grain = fractal_noise(62, 0.4)
    t = 0.7 * dunes + 0.2 * fractal_noise(63, 2.0) + 0.1 * grain
    return palette(t, [(0.0, (0.60, 0.42, 0.24)), (0.5, (0.82, 0.66, 0.42)), (1.0, (0.95, 0.85, 0.62))])


def moss():
    base = fractal_noise(71, 2.0)
    clumps = fractal_noise(72, 1.4)
    soil = np.power(ridged(fractal_noise(73, 3.2)), 16.0)
    t = 0.6 * base + 0.4 * clumps
    rgb = palette(t, [(0.0, (0.10, 0.18, 0.06)), (0.5, (0.25, 0.42, 0.12)), (1.0, (0.55, 0.68, 0.25))])
    dirt = np.array([0.30, 0.22, 0.14])
    return rgb * (1.0 - 0.6 * soil[..., None]) + dirt * 0.6 * soil[..., None]


TEXTURES = {"Rock": rock, "Ice": ice, "Lava": lava, "Gas": gas, "Metal": metal, "Desert": desert, "Moss": moss}


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets/Texture/Planet"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in TEXTURES.items():
        to_image(make()).save(out / f"{name}.png", optimize=True)
        print(f"wrote {out / (name + '.png')}")


if __name__ == "__main__":
    main()
