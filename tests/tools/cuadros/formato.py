#!/usr/bin/python3
"""Checks the committed story pictures (assets/ui) as the screens take them.

Every story picture, vignette and the title illustration is an opaque 16:9 frame; the country map
is a light silhouette on a clear ground (the opening tints it gold) with the plains' dot, 42 %
across and 55 % down, on the country. What lies under the cutscenes' layers (eyes, lamps, the
dissolving figure, each shot's framing) is checked against the game's own shot lists by
CuadrosDeLasEscenas in tests/game/pantallas/cine/cuadros_test.cpp.

    /usr/bin/python3 tests/tools/cuadros/formato.py [ROOT]
"""

import os
import sys

import numpy as np
from PIL import Image

RAIZ = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))

LEYENDAS = ["leyenda_%02d" % n for n in range(1, 11)]
PLANAS = ["prologo_%d" % n for n in range(1, 6)] + ["final_1", "final_2", "gameover", "titulo"] + LEYENDAS


def cargar(nombre):
    ruta = os.path.join(RAIZ, "assets", "ui", nombre + ".png")
    img = Image.open(ruta)
    arr = np.array(img.convert("RGBA")).astype(np.float64) / 255.0
    return arr


def lum(c):
    return 0.2126 * c[..., 0] + 0.7152 * c[..., 1] + 0.0722 * c[..., 2]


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

    hay_mapa = os.path.exists(os.path.join(RAIZ, "assets", "ui", "mapa_venezuela.png"))
    if os.path.exists(os.path.join(RAIZ, "data", "venezuela_contorno.json")) and not hay_mapa:
        fallos.append("mapa_venezuela: the country's outline is in data/ but its picture is missing")
    if hay_mapa:
        m = img("mapa_venezuela")
        dentro = m[..., 3] > 0.5
        h_, w_ = dentro.shape
        if not dentro.any():
            fallos.append("mapa_venezuela: no silhouette")
        elif lum(m[..., :3])[dentro].mean() < 0.8:
            fallos.append("mapa_venezuela: the silhouette is not light; the opening tints it gold")
        if not dentro[int(0.55 * h_), int(0.42 * w_)]:
            fallos.append("mapa_venezuela: the dot at 42 % across and 55 % down falls outside the country")

    for f in fallos:
        print(f, file=sys.stderr)
    print(f"cuadros: {len(cache)} pictures looked at, {len(fallos)} problems")
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(comprobar())
