#!/usr/bin/python3
"""Checks the committed story pictures (assets/ui) at the points the cutscenes draw over.

The cutscene layers put glowing eyes, lamp flames, drops and a dissolving figure at fixed points of
each picture; these checks make sure the picture has the right thing under each of them: the eyes
are bright red, a lamp's flame is the brightest spot around it, the Devil's remains in the ending
are dark enough to dissolve and lie on a floor bright enough to stay, every camera framing holds
a composed part of the picture, and the country map is a light silhouette with the plains' dot on
it.

    /usr/bin/python3 tests/tools/cuadros/puntos.py [ROOT]
"""

import os
import sys

import numpy as np
from PIL import Image

RAIZ = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))

# Glowing eyes drawn over the picture: the pixel under each must be a bright red.
OJOS = [
    ("prologo_2", (478, 131)), ("prologo_2", (488, 131)), ("prologo_2", (413, 174)),
    ("gameover", (510, 128)), ("gameover", (514, 128)),
]

# Lamp glows (centre, glow radius): the flame under the centre is the brightest spot within the
# glow's inner third.
CANDILES = [
    ("prologo_1", (320, 104), 78),
    ("prologo_2", (88, 172), 46),
    ("prologo_4", (175, 225), 90),
]

# The dissolving figure of the ending: (x, y, w, h).
DESHACER = ("final_1", (376, 296, 68, 44))

# Every camera framing of every shot, (x, y, w, h), from where the shot starts and where it ends.
CAMARAS = {
    "prologo_1": [(0, 0, 640, 360), (64, 20, 512, 288), (176, 92, 320, 180), (208, 112, 256, 144), (48, 11, 544, 306)],
    "prologo_2": [(0, 36, 448, 252), (192, 36, 448, 252), (331, 60, 304, 171), (355, 73, 256, 144), (80, 112, 288, 162)],
    "prologo_3": [(0, 0, 640, 360), (32, 18, 576, 324), (135, 190, 256, 144), (0, 187, 256, 144), (360, 194, 256, 144),
                  (200, 110, 400, 225), (240, 125, 400, 225)],
    "prologo_4": [(108, 100, 320, 180), (64, 36, 512, 288), (128, 72, 512, 288)],
    "prologo_5": [(0, 0, 640, 360), (96, 54, 448, 252)],
    "final_1": [(16, 0, 256, 144), (0, 0, 320, 180), (282, 216, 256, 144), (0, 0, 640, 360), (64, 36, 512, 288),
                (120, 120, 288, 162), (200, 60, 352, 198)],
    "final_2": [(0, 165, 256, 144), (0, 0, 512, 288), (128, 36, 512, 288), (150, 205, 256, 144), (130, 205, 256, 144),
                (64, 36, 512, 288), (0, 0, 640, 360), (32, 18, 576, 324)],
    "gameover": [(0, 0, 640, 360), (0, 60, 533, 300), (0, 170, 338, 190), (32, 196, 288, 162)],
}

# The red halo of game over pulses over the red moon.
HALO = ("gameover", (412, 68))

LEYENDAS = ["leyenda_%02d" % n for n in range(1, 11)]
PLANAS = ["prologo_%d" % n for n in range(1, 6)] + ["final_1", "final_2", "gameover", "titulo"] + LEYENDAS


def cargar(nombre):
    ruta = os.path.join(RAIZ, "assets", "ui", nombre + ".png")
    img = Image.open(ruta)
    arr = np.array(img.convert("RGBA")).astype(np.float64) / 255.0
    return arr


def lum(c):
    return 0.2126 * c[..., 0] + 0.7152 * c[..., 1] + 0.0722 * c[..., 2]


def en(arr, x, y):
    """The pixel of an image point (pictures may be larger than 640 x 360)."""
    k = arr.shape[1] / 640.0
    return arr[min(arr.shape[0] - 1, int(y * k)), min(arr.shape[1] - 1, int(x * k))]


def recorte(arr, x, y, w, h):
    k = arr.shape[1] / 640.0
    return arr[int(y * k):int((y + h) * k), int(x * k):int((x + w) * k)]


def comprobar():
    fallos = []
    cache = {}

    def img(n):
        if n not in cache:
            cache[n] = cargar(n)
        return cache[n]

    for n in PLANAS:
        a = img(n)
        if a.shape[1] * 9 != a.shape[0] * 16:
            fallos.append(f"{n}: {a.shape[1]} x {a.shape[0]} is not a 16:9 picture")
        if (a[..., 3] < 1.0).any():
            fallos.append(f"{n}: has see-through pixels; a story picture is opaque")

    for n, (x, y) in OJOS:
        r, g, b, _ = en(img(n), x, y)
        if not (r >= 0.75 and g <= 0.5 * r and b <= 0.5 * r):
            fallos.append(f"{n}: the eye at ({x}, {y}) is ({r:.2f}, {g:.2f}, {b:.2f}), not a bright red")

    for n, (x, y), radio in CANDILES:
        a = img(n)
        k = a.shape[1] / 640.0
        l = lum(a)
        cx, cy = int(x * k), int(y * k)
        r = int(radio * k / 3)
        cerca = l[max(0, cy - r):cy + r + 1, max(0, cx - r):cx + r + 1]
        if l[cy, cx] < 0.8 or l[cy, cx] < cerca.max() - 1e-9:
            fallos.append(f"{n}: the lamp at ({x}, {y}) has luminance {l[cy, cx]:.2f}; "
                          f"the brightest within {radio // 3} is {cerca.max():.2f}")

    n, (x, y, w, h) = DESHACER
    a = img(n)
    zona = lum(recorte(a, x, y, w, h)[..., :3])
    oscuros = (zona <= 0.28).mean()
    if not (0.15 <= oscuros <= 0.75):
        fallos.append(f"{n}: {oscuros:.0%} of the dissolving region is dark; it needs a dark figure on a lit floor")
    encima = lum(recorte(a, x, y - 2, w, 1)[..., :3])
    if (encima <= 0.28).any():
        fallos.append(f"{n}: the row above the dissolving region, whose colours fill it, has dark pixels")

    for n, rects in CAMARAS.items():
        a = img(n)
        for (x, y, w, h) in rects:
            z = lum(recorte(a, x, y, w, h)[..., :3])
            if z.std() < 0.04:
                fallos.append(f"{n}: the framing ({x}, {y}, {w}, {h}) is nearly flat (deviation {z.std():.3f})")

    n, (x, y) = HALO
    r, g, b, _ = en(img(n), x, y)
    if not (r > 1.4 * g and r > 1.4 * b and r > 0.45):
        fallos.append(f"{n}: under the red halo at ({x}, {y}) is ({r:.2f}, {g:.2f}, {b:.2f}), not the red moon")

    hay_mapa = os.path.exists(os.path.join(RAIZ, "assets", "ui", "mapa_venezuela.png"))
    if os.path.exists(os.path.join(RAIZ, "data", "venezuela_contorno.json")) and not hay_mapa:
        fallos.append("mapa_venezuela: the country's outline is in data/ but its picture is missing")
    m = img("mapa_venezuela") if hay_mapa else None
    dentro = m[..., 3] > 0.5 if hay_mapa else None
    if not hay_mapa:
        pass
    elif not dentro.any():
        fallos.append("mapa_venezuela: no silhouette")
    else:
        if lum(m[..., :3])[dentro].mean() < 0.8:
            fallos.append("mapa_venezuela: the silhouette is not light; the opening tints it gold")
        h_, w_ = dentro.shape
        py, px = int(0.55 * h_), int(0.42 * w_)
        if not dentro[py, px]:
            fallos.append("mapa_venezuela: the dot at 42 % across and 55 % down falls outside the country")

    for f in fallos:
        print(f, file=sys.stderr)
    print(f"cuadros: {len(cache)} pictures looked at, {len(fallos)} problems")
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(comprobar())
