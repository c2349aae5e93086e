#!/usr/bin/python3
"""Builds the room backgrounds: assets/bg/<tema>_lejos.png and <tema>_medio.png for each day.

Every picture comes from this file alone: seeded noise, dithered gradients and silhouettes drawn
with a few flat colours, in the game's night palette. A far picture is opaque and fills the
view's height; a middle picture is clear above its silhouettes. Both tile seamlessly across
their width (every shape is drawn wrapped and every ridge is a sum of whole-period waves),
because the game repeats them side by side.

    /usr/bin/python3 tools/fondos/generar.py               # writes assets/bg/
    /usr/bin/python3 tools/fondos/generar.py --comprobar   # rebuilds and compares with assets/bg/
"""

import argparse
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

RAIZ = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SALIDA = os.path.join(RAIZ, "assets", "bg")

W = 640          # width of every picture: its repeat period
H_LEJOS = 360    # a far picture fills the view
H_MEDIO = 220    # a middle picture: silhouettes over a clear sky
# The shapes below are laid out on a ground line near row 250 (far) and 200 (middle); these
# lifts raise them so that they stand above a room's floor, which is about 90 pixels above
# the view's bottom when the camera rests at the bottom of the room.
ALZA_LEJOS = -30
ALZA_MEDIO = -55

BAYER = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], dtype=np.float64)


def hexa(s):
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def mezcla(a, b, k):
    return tuple(int(round(a[i] + (b[i] - a[i]) * k)) for i in range(3))


# ---------------------------------------------------------------- building blocks

class Lienzo:
    """An RGBA picture one period wide. Every shape is drawn three times, one period to each
    side as well, so a shape that crosses an edge shows on the other side: the picture tiles
    without a seam."""

    def __init__(self, h, opaco, dy=0):
        self.h = h
        self.opaco = opaco
        self.dy = dy  # every shape is drawn this many rows lower (negative: higher)
        self.img = Image.new("RGBA", (W, h), (0, 0, 0, 255 if opaco else 0))
        self.d = ImageDraw.Draw(self.img)

    def _tres(self, x):
        base = x % W
        return (base - W, base, base + W)

    def poligono(self, pts, col):
        for x0 in self._tres(pts[0][0]):
            ox = x0 - pts[0][0]
            self.d.polygon([(x + ox, y + self.dy) for x, y in pts], fill=col + (255,))

    def rect(self, x, y, w, h, col):
        for x0 in self._tres(x):
            y0 = y + self.dy
            self.d.rectangle([x0, y0, x0 + w - 1, y0 + h - 1], fill=col + (255,))

    def linea(self, a, b, col, ancho=1):
        for x0 in self._tres(a[0]):
            ox = x0 - a[0]
            self.d.line([(a[0] + ox, a[1] + self.dy), (b[0] + ox, b[1] + self.dy)], fill=col + (255,), width=ancho)

    def elipse(self, cx, cy, rx, ry, col):
        for x0 in self._tres(cx):
            y0 = cy + self.dy
            self.d.ellipse([x0 - rx, y0 - ry, x0 + rx, y0 + ry], fill=col + (255,))

    def pixeles(self, arr):
        """Lays an RGBA array one period wide (it already tiles) over the picture."""
        base = np.array(self.img)
        a = arr[..., 3:4].astype(np.float64) / 255.0
        base[..., :3] = (arr[..., :3] * a + base[..., :3] * (1 - a)).astype(np.uint8)
        base[..., 3] = np.maximum(base[..., 3], arr[..., 3])
        self.img = Image.fromarray(base, "RGBA")
        self.d = ImageDraw.Draw(self.img)

    def doblar(self):
        return np.array(self.img)


def cresta(rng, base, amp, ondas=(1, 2, 3, 5, 8, 13), caida=0.62):
    """Heights of a ridge line across one period: whole-period waves, so x = 0 meets x = W."""
    x = np.arange(W) / W * 2 * math.pi
    h = np.zeros(W)
    a = 1.0
    for f in ondas:
        h += a * np.sin(f * x + rng.uniform(0, 2 * math.pi))
        a *= caida
    h = h / np.abs(h).max()
    return base - amp * h


def lleno_bajo(lz, alturas, col, hasta=None):
    """Fills every column from its ridge height down to the bottom (or `hasta`)."""
    arr = np.zeros((lz.h, W, 4), dtype=np.uint8)
    ys = np.arange(lz.h)[:, None]
    m = ys >= np.round(alturas + lz.dy)[None, :]
    if hasta is not None:
        m &= ys < hasta + lz.dy
    arr[m] = col + (255,)
    lz.pixeles(arr)


def cielo(lz, paradas, hasta):
    """A dithered vertical gradient through colour stops (position 0..1 over the rows)."""
    arr = np.zeros((lz.h, W, 4), dtype=np.uint8)
    bandas = 14
    hasta = min(lz.h, hasta + lz.dy + 16)
    for y in range(hasta):
        k = y / max(1, hasta - 1)
        for i in range(len(paradas) - 1):
            if paradas[i][0] <= k <= paradas[i + 1][0]:
                p0, c0 = paradas[i]
                p1, c1 = paradas[i + 1]
                break
        t = (k - p0) / max(1e-9, p1 - p0) * bandas
        umbral = (BAYER[y % 4][np.arange(W) % 4] + 0.5) / 16.0
        q = np.floor(t) + ((t - np.floor(t)) > umbral)
        cols = np.array([mezcla(c0, c1, min(1.0, v / bandas)) for v in range(bandas + 2)], dtype=np.uint8)
        arr[y, :, :3] = cols[q.astype(int)]
        arr[y, :, 3] = 255
    lz.pixeles(arr)


def estrellas(lz, rng, n, hasta, col):
    for _ in range(n):
        x, y = int(rng.integers(0, W)), int(rng.integers(0, hasta))
        c = mezcla(col, (255, 255, 255), rng.uniform(0, 0.5)) if rng.random() < 0.3 else col
        lz.rect(x, y, 1, 1, c)
        if rng.random() < 0.06:
            lz.rect(x - 1, y, 3, 1, mezcla(c, (0, 0, 0), 0.4))
            lz.rect(x, y - 1, 1, 3, mezcla(c, (0, 0, 0), 0.4))


def nubes(lz, rng, y0, y1, col, densidad=0.5, escala=90.0):
    """Bands of cloud from tileable value noise, dithered to a hard edge."""
    arr = np.zeros((lz.h, W, 4), dtype=np.uint8)
    campo = ruido(rng, (y1 - y0), escala)
    ys = np.arange(y1 - y0)[:, None]
    umbral = (BAYER[(ys + y0) % 4, np.arange(W)[None, :] % 4] + 0.5) / 16.0
    env = np.sin(np.pi * (ys + 0.5) / (y1 - y0)) ** 1.5
    m = (campo * env - (1 - densidad)) * 4 > umbral
    banda = np.zeros((y1 - y0, W, 4), dtype=np.uint8)
    banda[m] = col + (255,)
    a0, a1 = y0 + lz.dy, y1 + lz.dy
    arr[max(0, a0):max(0, a1)] = banda[max(0, a0) - a0:max(0, a1) - a0]
    lz.pixeles(arr)


def ruido(rng, h, escala, octavas=3):
    """Value noise repeating every W columns, h rows, about 0..1."""
    out = np.zeros((h, W))
    amp, tot = 1.0, 0.0
    celdas = max(1, int(round(W / escala)))
    for _ in range(octavas):
        gx, gy = celdas, max(2, int(math.ceil(h / (W / celdas))) + 1)
        g = rng.random((gy + 1, gx))
        xs = np.arange(W) / W * gx
        ys = np.arange(h) / (W / celdas)
        x0 = np.floor(xs).astype(int)
        y0 = np.floor(ys).astype(int)
        fx = xs - x0
        fy = ys - y0
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        x1 = (x0 + 1) % gx
        x0 %= gx
        y0 = np.clip(y0, 0, gy)
        y1 = np.clip(y0 + 1, 0, gy)
        a = g[y0][:, x0] * (1 - fx) + g[y0][:, x1] * fx
        b = g[y1][:, x0] * (1 - fx) + g[y1][:, x1] * fx
        out += amp * (a * (1 - fy[:, None]) + b * fy[:, None])
        tot += amp
        amp *= 0.5
        celdas *= 2
    return out / tot


# ---------------------------------------------------------------- silhouettes

def palma(lz, x, suelo, alto, col, rng):
    """A moriche palm: a thin trunk leaning a little and a crown of drooping fronds."""
    inc = rng.uniform(-6, 6)
    tope = (x + inc, suelo - alto)
    lz.linea((x, suelo), tope, col, 2)
    for k in range(9):
        ang = math.pi * (0.1 + 0.8 * k / 8)
        largo = rng.uniform(10, 16)
        fin = (tope[0] - math.cos(ang) * largo, tope[1] - math.sin(ang) * largo * 0.5 + largo * 0.35)
        med = ((tope[0] + fin[0]) / 2, min(tope[1], fin[1]) - 3)
        lz.linea(tope, med, col, 2)
        lz.linea(med, fin, col, 1)
    lz.elipse(tope[0], tope[1], 3, 2, col)


def arbol(lz, x, suelo, alto, ancho, col, rng):
    """A savanna tree (a samán): short trunk and a wide flat crown of lumps."""
    lz.rect(int(x) - 2, int(suelo - alto * 0.55), 4, int(alto * 0.55) + 1, col)
    for _ in range(7):
        cx = x + rng.uniform(-ancho, ancho)
        cy = suelo - alto * rng.uniform(0.6, 0.95)
        lz.elipse(cx, cy, rng.uniform(ancho * 0.35, ancho * 0.6), rng.uniform(alto * 0.12, alto * 0.22), col)


def arbol_muerto(lz, x, suelo, alto, col, rng, ancho=2):
    def rama(p, ang, largo, grosor):
        if largo < 4:
            return
        q = (p[0] + math.cos(ang) * largo, p[1] - math.sin(ang) * largo)
        lz.linea(p, q, col, grosor)
        for s in (-1, 1):
            if rng.random() < 0.8:
                rama(q, ang + s * rng.uniform(0.3, 0.8), largo * rng.uniform(0.5, 0.7), max(1, grosor - 1))
    rama((x, suelo), math.pi / 2 + rng.uniform(-0.15, 0.15), alto * 0.45, ancho + 1)


def pino(lz, x, suelo, alto, col):
    """A tall forest tree as a stack of narrowing tiers."""
    lz.rect(int(x) - 1, int(suelo - alto * 0.2), 3, int(alto * 0.2) + 1, col)
    for k in range(4):
        y = suelo - alto * (0.15 + 0.22 * k)
        a = alto * (0.32 - 0.06 * k)
        lz.poligono([(x - a, y), (x + a, y), (x, y - alto * 0.35)], col)


def casa(lz, x, suelo, w, h, col, rng, techo=None, ventana=None):
    lz.rect(int(x), int(suelo - h), int(w), int(h) + 1, col)
    t = techo or col
    lz.poligono([(x - 3, suelo - h), (x + w + 3, suelo - h), (x + w * 0.5, suelo - h - w * 0.35)], t)
    if ventana:
        for k in range(int(w // 14)):
            if rng.random() < 0.5:
                lz.rect(int(x + 4 + k * 14), int(suelo - h * 0.6), 3, 4, ventana)


def iglesia(lz, x, suelo, col, escala=1.0, ventana=None):
    w, h = 44 * escala, 30 * escala
    lz.rect(int(x), int(suelo - h), int(w), int(h) + 1, col)
    lz.poligono([(x - 2, suelo - h), (x + w + 2, suelo - h), (x + w / 2, suelo - h - 12 * escala)], col)
    for tx in (x - 2, x + w - 12 * escala + 2):
        lz.rect(int(tx), int(suelo - h - 30 * escala), int(12 * escala), int(30 * escala), col)
        lz.poligono([(tx - 1, suelo - h - 30 * escala), (tx + 12 * escala + 1, suelo - h - 30 * escala),
                     (tx + 6 * escala, suelo - h - 44 * escala)], col)
        cx = tx + 6 * escala
        lz.linea((cx, suelo - h - 44 * escala), (cx, suelo - h - 52 * escala), col)
        lz.linea((cx - 3, suelo - h - 49 * escala), (cx + 3, suelo - h - 49 * escala), col)
        if ventana:
            lz.rect(int(cx - 1), int(suelo - h - 22 * escala), 3, int(5 * escala), ventana)
    if ventana:
        lz.rect(int(x + w / 2 - 2), int(suelo - h * 0.7), 4, int(h * 0.4), ventana)


def franja(lz, y, h, col):
    """A band across the whole period."""
    lz.rect(0, y, W, h, col)
    lz.rect(-W, y, W, h, col)


def cerca(lz, suelo, col, paso=22, alto=14, fase=0):
    for x in range(fase, W + fase, paso):
        lz.rect(x, suelo - alto, 2, alto + 1, col)
    for y in (suelo - alto + 3, suelo - alto + 9):
        franja(lz, y, 1, col)


def cruz(lz, x, suelo, alto, col):
    lz.rect(int(x), int(suelo - alto), 2, int(alto) + 1, col)
    lz.rect(int(x) - 3, int(suelo - alto + 3), 8, 2, col)


def llamas(lz, rng, x, suelo, alto, cols):
    for k, c in enumerate(cols):
        a = alto * (1 - 0.28 * k)
        w = 7 - 2 * k
        pts = [(x - w, suelo)]
        for j in range(4):
            pts.append((x - w + (2 * w) * (j + 0.5) / 4 + rng.uniform(-1, 1), suelo - a * rng.uniform(0.5, 1.0)))
        pts.append((x + w, suelo))
        lz.poligono(pts, c)


def juncos(lz, rng, suelo, col, n=80):
    for _ in range(n):
        x = rng.uniform(0, W)
        h = rng.uniform(6, 18)
        lz.linea((x, suelo), (x + rng.uniform(-3, 3), suelo - h), col)


def agua(lz, rng, y0, y1, col, brillo):
    franja(lz, y0, y1 - y0, col)
    for _ in range(60):
        x = rng.uniform(0, W)
        y = rng.uniform(y0 + 2, y1 - 2)
        lz.rect(int(x), int(y), int(rng.uniform(4, 18)), 1, brillo)


# ---------------------------------------------------------------- shapes of one day

def loma(lz, rng, base, amp, col, ondas=(1, 2, 3, 5, 8, 13), caida=0.62):
    """Ground filled below a ridge line."""
    lleno_bajo(lz, cresta(rng, base, amp, ondas, caida), col)


def fila_de_casas(lz, rng, desde, margen, anchos, altos, huecos, col, techo, ventana):
    """Houses on the middle ground line from x `desde` to `margen` short of the period's end."""
    x = desde
    while x < W - margen:
        w = rng.uniform(*anchos)
        casa(lz, x, 200, w, rng.uniform(*altos), col, rng, techo, ventana)
        x += w + rng.uniform(*huecos)


def troncos(lz, rng, col):
    """The forest's near trunks, each with its clumps of leaves."""
    for _ in range(5):
        x = rng.uniform(0, W)
        lz.rect(int(x), 85, int(rng.uniform(8, 14)), 125, col)
        for _ in range(5):
            lz.elipse(x + rng.uniform(-30, 40), rng.uniform(70, 110), rng.uniform(20, 36), rng.uniform(10, 18), col)


def lianas(lz, rng, col):
    for _ in range(14):
        x = rng.uniform(0, W)
        lz.linea((x, 75), (x + rng.uniform(-10, 10), rng.uniform(110, 170)), col)


def reflejo(lz, rng, col):
    """The moon's broken reflection on the water."""
    for y in range(236, 330, 6):
        lz.rect(192 + int(rng.uniform(-4, 4)), y, int(rng.uniform(10, 20)), 1, col)


def sauces(lz, rng, col):
    """Weeping willows: a trunk and long hanging strands."""
    for _ in range(5):
        x = rng.uniform(0, W)
        lz.rect(int(x), 120, 5, 80, col)
        for _ in range(16):
            a = rng.uniform(-1.2, 1.2)
            p = (x + 2 + math.sin(a) * rng.uniform(8, 30), 120 - math.cos(a) * rng.uniform(4, 18))
            lz.linea((x + 2, 116), p, col, 2)
            lz.linea(p, (p[0] + rng.uniform(-4, 4), p[1] + rng.uniform(30, 70)), col)


def tejados(lz, rng, col):
    """The city's far rooftops, side by side across the period."""
    x = 0
    while x < W:
        w = rng.uniform(16, 40)
        lz.rect(int(x), int(250 - rng.uniform(20, 50)), int(w), 120, col)
        x += w


def pueblo_en_llamas(lz, rng, col, fuego):
    for _ in range(9):
        x = rng.uniform(0, W)
        casa(lz, x, 248, rng.uniform(20, 32), rng.uniform(10, 16), col, rng)
        if rng.random() < 0.6:
            llamas(lz, rng, x + 10, 236, rng.uniform(10, 18), fuego)


def rayos(lz, rng, col):
    """Cracks of fire down the torn sky."""
    for _ in range(5):
        x = rng.uniform(0, W)
        pts = [(x, 30)]
        y = 30
        while y < 200:
            y += rng.uniform(10, 24)
            x += rng.uniform(-12, 12)
            pts.append((x, y))
        for a, b in zip(pts, pts[1:]):
            lz.linea(a, b, col, 1)


# ---------------------------------------------------------------- the days
#
# A day is its sky (colour stops and the row it reaches) and the steps of its far and middle
# pictures, drawn in order. A step is (shape, arguments...), or veces(n, shape, arguments...)
# for n of them. In the arguments, RNG stands for the day's random generator, U(a, b) for a
# number drawn from it as the step runs (left to right: the draws keep the order of the
# arguments), and a string for a colour in hex.

class U:
    """A number drawn uniformly from [a, b) when the step runs, plus `mas`."""

    def __init__(self, a, b, mas=0):
        self.a, self.b, self.mas = a, b, mas

    def sacar(self, rng):
        return rng.uniform(self.a, self.b) + self.mas


RNG = object()
X = U(0, W)  # anywhere across the period


def veces(n, *paso):
    return (n,) + paso


def _valor(v, rng):
    if v is RNG:
        return rng
    if isinstance(v, U):
        return v.sacar(rng)
    if isinstance(v, str):
        return hexa(v)
    if isinstance(v, list):
        return [_valor(e, rng) for e in v]
    return v


def pintar(lz, rng, pasos):
    for paso in pasos:
        n, f, args = (paso[0], paso[1], paso[2:]) if isinstance(paso[0], int) else (1, paso[0], paso[1:])
        for _ in range(n):
            f(lz, *[_valor(a, rng) for a in args])


class Dia:
    def __init__(self, cielo, hasta, lejos, medio=None):
        self.cielo, self.hasta, self.lejos, self.medio = cielo, hasta, lejos, medio

    def pintar(self, rng):
        """The far picture and the middle one (None where the day has none), as RGBA arrays."""
        lz = Lienzo(H_LEJOS, True, ALZA_LEJOS)
        cielo(lz, [(p, hexa(c)) for p, c in self.cielo], self.hasta)
        pintar(lz, rng, self.lejos)
        lejos = lz.doblar()
        if self.medio is None:
            return lejos, None
        m = Lienzo(H_MEDIO, False, ALZA_MEDIO)
        pintar(m, rng, self.medio)
        return lejos, m.doblar()


COPAS = (3, 7, 13, 29)  # the forest's canopy line

TEMAS = {
    # The moonless plains: a wide purple night over flat savanna, moriche palms, a gate.
    "j01": Dia([(0, "120c24"), (0.55, "2c1c44"), (1, "6a4a6c")], 262, [
        (estrellas, RNG, 120, 200, "cfc6e8"),
        (loma, RNG, 246, 6, "3a2a48"),
        veces(9, arbol, X, 250, U(10, 16), U(8, 14), "2a1e38", RNG),
        (loma, RNG, 258, 2, "241a30"),
    ], [
        veces(6, palma, X, 200, U(44, 70), "160f20", RNG),
        (arbol, 420, 200, 40, 26, "160f20", RNG),
        (loma, RNG, 198, 3, "160f20"),
        (cerca, 204, "1c1428", 26),
    ]),
    # The flooded river: a grey-green dawn over swollen water, a far line of forest.
    "j02": Dia([(0, "142426"), (0.6, "2e4a48"), (1, "6e8c80")], 236, [
        (nubes, RNG, 40, 140, "3a5654", 0.45),
        (loma, RNG, 226, 10, "24403c", (2, 5, 9, 17, 31)),
        (agua, RNG, 236, 360, "1e3436", "48686a"),
    ], [
        veces(7, arbol, X, 196, U(36, 60), U(16, 26), "0e1c1c", RNG),
        (loma, RNG, 196, 4, "0e1c1c"),
        (juncos, RNG, 200, "0e1c1c", 120),
    ]),
    # The deep forest: layers of canopy in green shadow, mist between the trunks.
    "j03": Dia([(0, "0c1a16"), (0.6, "1e3a2e"), (1, "4e7050")], 240, [
        veces(26, pino, X, 190, U(60, 90), "2a4a3a"),
        (loma, RNG, 180, 6, "2a4a3a", COPAS),
        veces(20, pino, X, 230, U(60, 90, 20), "1e3a2c"),
        (loma, RNG, 220, 6, "1e3a2c", COPAS),
        veces(14, pino, X, 270, U(60, 90, 40), "142c22"),
        (loma, RNG, 260, 6, "142c22", COPAS),
    ], [
        (troncos, RNG, "0a140e"),
        (lianas, RNG, "0a140e"),
        (loma, RNG, 196, 6, "0a140e"),
    ]),
    # The outskirts of the town at midnight: hills, a white church far off, low houses.
    "j04": Dia([(0, "1a0e14"), (0.55, "3a2028"), (1, "7a4a44")], 250, [
        (estrellas, RNG, 60, 150, "e6cdbf"),
        (Lienzo.elipse, 470, 70, 14, 14, "e8d6b0"),
        (Lienzo.elipse, 476, 66, 12, 12, mezcla(hexa("1a0e14"), hexa("3a2028"), 0.3)),
        (loma, RNG, 220, 18, "4a2c30"),
        (iglesia, 150, 238, "3a2226", 1.0, "c89a50"),
        veces(8, casa, X, 246, U(20, 34), U(10, 16), "3a2226", RNG, None, "c89a50"),
        (loma, RNG, 248, 2, "2e1a1e"),
    ], [
        (fila_de_casas, RNG, 10, 40, (40, 70), (24, 36), (30, 80), "1c1014", "2a1418", "d8a858"),
        (cerca, 204, "1c1014", 18, 10),
        (loma, RNG, 202, 2, "1c1014"),
    ]),
    # The river that weeps: a cold blue moonlit night, the moon on the water, willows.
    "j05": Dia([(0, "0a0e22"), (0.6, "1c2a52"), (1, "4a5c8a")], 232, [
        (estrellas, RNG, 90, 180, "c8d4f4"),
        (Lienzo.elipse, 200, 80, 18, 18, "dfe6f4"),
        (Lienzo.elipse, 194, 76, 4, 3, "b8c4e0"),
        (loma, RNG, 222, 8, "1a2440", (2, 4, 9, 19)),
        (agua, RNG, 232, 360, "141c36", "3a4c78"),
        (reflejo, RNG, "9aa8d0"),
    ], [
        (sauces, RNG, "0a0e1c"),
        (loma, RNG, 200, 3, "0a0e1c"),
        (juncos, RNG, 204, "0a0e1c", 140),
    ]),
    # The storm over the cattle ranch: heavy clouds, flat plains, corrals and the house.
    "j06": Dia([(0, "100c1c"), (0.5, "262238"), (1, "56506a")], 256, [
        (nubes, RNG, 0, 170, "1c182a", 0.85, 120.0),
        (nubes, RNG, 60, 210, "3a3450", 0.7, 70.0),
        (loma, RNG, 250, 3, "2a2636"),
        veces(6, arbol, X, 252, U(12, 18), U(10, 16), "1e1a2a", RNG),
        (loma, RNG, 258, 1, "1a1624"),
    ], [
        (casa, 120, 198, 90, 30, "120e1a", RNG, "1a1424", "c8a04a"),
        (arbol, 330, 200, 60, 40, "120e1a", RNG),
        (cerca, 204, "120e1a", 16, 16),
        (palma, 520, 200, 60, "120e1a", RNG),
        (loma, RNG, 202, 2, "120e1a"),
    ]),
    # The royal road: misty mountains, roadside crosses and dead trees in a pale green dusk.
    "j07": Dia([(0, "141a14"), (0.6, "2e3a2c"), (1, "74806a")], 246, [
        (loma, RNG, 150, 46, "4c5848", (2, 3, 5, 9, 17)),
        (loma, RNG, 196, 28, "36422f", (3, 4, 7, 13)),
        (nubes, RNG, 170, 240, "6a7664", 0.35, 60.0),
        (loma, RNG, 240, 6, "262e22"),
    ], [
        veces(4, arbol_muerto, X, 200, U(70, 110), "0e120c", RNG),
        veces(9, cruz, X, 202, U(12, 20), "0e120c"),
        (franja, 188, 14, "141a12"),
        (loma, RNG, 202, 2, "0e120c"),
    ]),
    # The cathedral city: a blue night over rooftops, towers and the cathedral's dome.
    "j08": Dia([(0, "0c0e20"), (0.6, "1e2446"), (1, "4c5282")], 250, [
        (estrellas, RNG, 70, 160, "c4ccf0"),
        (tejados, RNG, "262a4a"),
        (iglesia, 300, 236, "1c2040", 1.6, "d8b060"),
        (Lienzo.elipse, 335, 170, 16, 14, "1c2040"),
        (loma, RNG, 252, 1, "161a34"),
    ], [
        (fila_de_casas, RNG, 0, 20, (36, 64), (40, 70), (4, 16), "0c0e1e", "141830", "e0b860"),
        (loma, RNG, 202, 1, "0c0e1e"),
    ]),
    # The burnt savanna: a smoky orange sky, scorched ground, charred trees and palms.
    "j09": Dia([(0, "1e0e0c"), (0.5, "4a2018"), (1, "a2502a")], 254, [
        (nubes, RNG, 30, 190, "5a2a1e", 0.5, 100.0),
        (loma, RNG, 248, 4, "3a1a14"),
        veces(10, arbol_muerto, X, 250, U(30, 50), "2a120e", RNG, 1),
        (loma, RNG, 256, 1, "24100c"),
    ], [
        veces(4, arbol_muerto, X, 200, U(80, 120), "120806", RNG),
        veces(3, palma, X, 200, U(40, 60), "120806", RNG),
        (loma, RNG, 200, 3, "120806"),
    ]),
    # The town that burns: a red night, the village on fire under a column of smoke.
    "j10": Dia([(0, "1a0808"), (0.55, "461414"), (1, "a0341e")], 252, [
        (nubes, RNG, 20, 180, "2e0e0e", 0.55, 110.0),
        (loma, RNG, 226, 16, "3a1210"),
        (iglesia, 380, 244, "2a0c0c", 1.1),
        (pueblo_en_llamas, RNG, "2a0c0c", ["d8542a", "f8a040"]),
        (loma, RNG, 250, 2, "200808"),
    ], [
        (fila_de_casas, RNG, 20, 40, (40, 60), (24, 34), (40, 90), "140404", "1e0606", "f09040"),
        veces(3, arbol_muerto, X, 200, U(60, 90), "140404", RNG),
        (loma, RNG, 202, 2, "140404"),
    ]),
    # The Devil's second form: the sky torn open, a sea of fire under black peaks.
    "j10b": Dia([(0, "0c0204"), (0.5, "3a0608"), (1, "d0401a")], 258, [
        (nubes, RNG, 0, 150, "220406", 0.6, 80.0),
        (rayos, RNG, "f86a30"),
        (loma, RNG, 190, 50, "140204", (2, 3, 5, 8, 13, 21), 0.7),
        veces(14, llamas, RNG, X, 256, U(14, 30), ["b02a12", "f0782a", "ffd060"]),
        (franja, 256, 104, "5a1006"),
    ]),
}


def hacer(tema):
    """The pictures of one theme by file name, as RGBA arrays."""
    semilla = sum(ord(c) * 131 ** i for i, c in enumerate(tema)) % (2 ** 32)
    lejos, medio = TEMAS[tema].pintar(np.random.default_rng(semilla))
    out = {f"{tema}_lejos.png": lejos}
    if medio is not None:
        out[f"{tema}_medio.png"] = medio
    return out


def construir(salida):
    os.makedirs(salida, exist_ok=True)
    for tema in TEMAS:
        for nombre, arr in hacer(tema).items():
            Image.fromarray(arr, "RGBA").save(os.path.join(salida, nombre), optimize=True)
            print("fondo", nombre)


def comprobar():
    """Rebuilds every picture in memory and compares it pixel for pixel with assets/bg/; any
    picture there without a source fails too."""
    malos = []
    hechos = set()
    for tema in TEMAS:
        for nombre, arr in hacer(tema).items():
            hechos.add(nombre)
            ruta = os.path.join(SALIDA, nombre)
            if not os.path.exists(ruta):
                malos.append(f"{nombre}: falta en assets/bg")
                continue
            guardado = np.array(Image.open(ruta).convert("RGBA"))
            if guardado.shape != arr.shape or not np.array_equal(guardado, arr):
                malos.append(f"{nombre}: no es lo que hace su fuente")
    for nombre in sorted(os.listdir(SALIDA)) if os.path.isdir(SALIDA) else []:
        if nombre.endswith(".png") and nombre not in hechos:
            malos.append(f"{nombre}: no tiene fuente en tools/fondos/generar.py")
    for m in malos:
        print(m, file=sys.stderr)
    print(f"fondos: {len(hechos)} pictures rebuilt, {len(malos)} problems")
    return 1 if malos else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--salida", default=SALIDA)
    p.add_argument("--comprobar", action="store_true", help="rebuild and compare with assets/bg")
    a = p.parse_args()
    if a.comprobar:
        return comprobar()
    construir(a.salida)
    return 0


if __name__ == "__main__":
    sys.exit(main())
