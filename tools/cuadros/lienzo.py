"""The canvas of the story pictures and its building blocks: masks from shapes, dithered skies,
ridges, stars, moons, clouds, fog and pools of light.

A picture is a 640 x 360 array of floating-point colours (0 to 1) until it is written; every
gradient is quantised into a few flat bands with an ordered (Bayer) dither between them, so the
result reads as pixel art and not as a smooth render.
"""

import colorsys
import math
import os

import numpy as np
from PIL import Image, ImageDraw

W, H = 640, 360

BAYER = (np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], dtype=np.float64) + 0.5) / 16.0
_YS, _XS = np.mgrid[0:H, 0:W]
UMBRAL = BAYER[_YS % 4, _XS % 4]  # the dither threshold of every pixel

RAIZ = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


# ---------------------------------------------------------------- colours

def hexa(s):
    """'e0a878' -> (0.878, 0.659, 0.471)."""
    return np.array([int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def col(c):
    """A colour given as hex text, a tuple or an array, as an array of three floats."""
    if isinstance(c, str):
        return hexa(c)
    return np.array(c[:3], dtype=np.float64)


def mezcla(a, b, k):
    return col(a) + (col(b) - col(a)) * k


def leer_paleta():
    """The sprites' palette (tools/arte/paleta.txt): letter -> colour. The figures of the
    pictures are painted in these colours so that they match the game's sprites."""
    pal = {}
    with open(os.path.join(RAIZ, "tools", "arte", "paleta.txt"), encoding="utf-8") as f:
        for linea in f:
            partes = linea.split()
            if len(partes) >= 2 and not linea.startswith("#") and len(partes[0]) == 1:
                pal[partes[0]] = hexa(partes[1][:6])
    return pal


PALETA = leer_paleta()


def P(letra):
    return PALETA[letra].copy()


def rampa(base):
    """Four tones of a colour, as the sprites shade theirs: dark, the colour, light, highlight."""
    r, g, b = col(base)
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    return [
        np.array(colorsys.hsv_to_rgb((h - 0.035) % 1.0, min(1.15 * s, 1.0), 0.55 * v)),
        col(base),
        np.array(colorsys.hsv_to_rgb((h + 0.04) % 1.0, 0.6 * s, min(1.15 * v + 0.1, 1.0))),
        np.array(colorsys.hsv_to_rgb((h + 0.06) % 1.0, 0.18 * s, 1.0)),
    ]


def luminancia(c):
    return 0.2126 * c[..., 0] + 0.7152 * c[..., 1] + 0.0722 * c[..., 2]


# ---------------------------------------------------------------- masks

def caja_de(m):
    """The rows and columns a mask covers, (y0, y1, x0, x1), or None when it is empty; painting
    works inside it, which is much quicker than over the whole picture for small shapes."""
    filas = np.flatnonzero(m.any(axis=1))
    if filas.size == 0:
        return None
    y0, y1 = filas[0], filas[-1] + 1
    cols = np.flatnonzero(m[y0:y1].any(axis=0))
    return y0, y1, cols[0], cols[-1] + 1


def forma(dibujar):
    """A mask (H x W booleans) of whatever `dibujar(d)` draws in white on a PIL canvas."""
    img = Image.new("L", (W, H), 0)
    dibujar(ImageDraw.Draw(img))
    return np.asarray(img) > 127


def poli(pts):
    pts = [(float(x), float(y)) for x, y in pts]
    return forma(lambda d: d.polygon(pts, fill=255))


def elip(cx, cy, rx, ry):
    return forma(lambda d: d.ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=255))


def rect(x, y, w, h):
    m = np.zeros((H, W), dtype=bool)
    x0, y0 = max(0, int(round(x))), max(0, int(round(y)))
    x1, y1 = min(W, int(round(x + w))), min(H, int(round(y + h)))
    if x1 > x0 and y1 > y0:
        m[y0:y1, x0:x1] = True
    return m


def trazo(pts, ancho):
    """A thick line through points, with round joints and ends."""
    pts = [(float(x), float(y)) for x, y in pts]

    def dib(d):
        d.line(pts, fill=255, width=max(1, int(round(ancho))), joint="curve")
        if ancho >= 3:
            r = ancho / 2.0
            for x, y in (pts[0], pts[-1]):
                d.ellipse([x - r + 0.5, y - r + 0.5, x + r - 0.5, y + r - 0.5], fill=255)
    return forma(dib)


def cono(pts, anchos):
    """A limb: a line through points whose width goes from anchos[0] to anchos[-1], built of
    quadrilaterals and round joints, so it tapers like an arm or a leg."""
    m = np.zeros((H, W), dtype=bool)
    n = len(pts)
    if len(anchos) != n:
        anchos = list(np.interp(np.linspace(0, 1, n), np.linspace(0, 1, len(anchos)), anchos))
    img = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(img)
    for i in range(n - 1):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        dx, dy = x1 - x0, y1 - y0
        largo = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / largo, dx / largo
        a0, a1 = anchos[i] / 2.0, anchos[i + 1] / 2.0
        d.polygon([(x0 + nx * a0, y0 + ny * a0), (x1 + nx * a1, y1 + ny * a1),
                   (x1 - nx * a1, y1 - ny * a1), (x0 - nx * a0, y0 - ny * a0)], fill=255)
    for (x, y), a in zip(pts, anchos):
        r = a / 2.0
        if r >= 1.0:
            d.ellipse([x - r + 0.5, y - r + 0.5, x + r - 0.5, y + r - 0.5], fill=255)
    m |= np.array(img) > 127
    return m


def curva(pts, cerrada=True, pasos=8):
    """A Catmull-Rom spline through the points, as a list of points (for smooth outlines)."""
    p = np.array(pts, dtype=np.float64)
    n = len(p)
    i = np.arange(n if cerrada else n - 1)
    if cerrada:
        p0, p1, p2, p3 = p[(i - 1) % n], p[i], p[(i + 1) % n], p[(i + 2) % n]
    else:
        p0, p1, p2, p3 = p[np.maximum(i - 1, 0)], p[i], p[i + 1], p[np.minimum(i + 2, n - 1)]
    t = (np.arange(pasos) / pasos)[None, :, None]
    t2, t3 = t * t, t * t * t
    p0, p1, p2, p3 = (q[:, None, :] for q in (p0, p1, p2, p3))
    q = 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3)
    out = [(float(x), float(y)) for x, y in q.reshape(-1, 2)]
    if not cerrada:
        out.append((float(p[-1][0]), float(p[-1][1])))
    return out


def suave(pts):
    """A smooth closed shape through the points."""
    return poli(curva(pts))


def mover(m, dx, dy):
    """The mask moved by whole pixels (what leaves the picture is lost, what enters is empty)."""
    out = np.zeros_like(m)
    dx, dy = int(dx), int(dy)
    ys = slice(max(0, dy), H + min(0, dy))
    yo = slice(max(0, -dy), H + min(0, -dy))
    xs = slice(max(0, dx), W + min(0, dx))
    xo = slice(max(0, -dx), W + min(0, -dx))
    out[ys, xs] = m[yo, xo]
    return out


def crecer(m, r=1):
    """The mask grown by r pixels (a plus-shaped step each time)."""
    out = m.copy()
    for _ in range(r):
        out = out | mover(out, 1, 0) | mover(out, -1, 0) | mover(out, 0, 1) | mover(out, 0, -1)
    return out


def borde(m):
    """The pixels just outside the mask (8-neighbourhood)."""
    g = m.copy()
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1)):
        g |= mover(m, dx, dy)
    return g & ~m


def filas_bajo(alturas):
    """A mask of every pixel on or below a height per column (an array of W heights)."""
    return _YS >= np.round(np.asarray(alturas))[None, :]


# ---------------------------------------------------------------- the canvas

class Lienzo:
    def __init__(self, fondo=(0, 0, 0)):
        self.c = np.zeros((H, W, 3)) + col(fondo)

    def pintar(self, m, c, alfa=1.0):
        caja = caja_de(m)
        if caja is None:
            return
        y0, y1, x0, x1 = caja
        sub, ms = self.c[y0:y1, x0:x1], m[y0:y1, x0:x1]
        c = col(c)
        if alfa >= 1.0:
            sub[ms] = c
        else:
            sub[ms] = sub[ms] * (1 - alfa) + c * alfa

    def tramado(self, m, c, k):
        """Paints a share k (0..1, a number or a per-pixel array) of the mask's pixels with the
        colour, through the ordered dither: a flat see-through wash in pixel-art form."""
        k = np.broadcast_to(np.asarray(k, dtype=np.float64), (H, W))
        self.pintar(m & (UMBRAL < k), c)

    def pixel(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < W and 0 <= y < H:
            self.c[y, x] = col(c)

    def imagen(self):
        a = np.clip(np.round(self.c * 255.0), 0, 255).astype(np.uint8)
        return a


def degradado(lz, paradas, y0, y1, bandas=12, m=None):
    """A vertical gradient through colour stops (position 0..1 from row y0 to y1), quantised into
    `bandas` steps per stop with a dither between them."""
    if m is None:
        m = np.ones((H, W), dtype=bool)
    caja = caja_de(m)
    if caja is None:
        return
    r0, r1, c0, c1 = caja
    ys = np.arange(r0, r1, dtype=np.float64)
    k = np.clip((ys - y0) / max(1.0, y1 - y0), 0.0, 1.0)
    pos = np.array([p for p, _ in paradas])
    cols = np.array([col(c) for _, c in paradas])
    tramo = np.clip(np.searchsorted(pos, k, side="right") - 1, 0, len(pos) - 2)
    p0, p1 = pos[tramo], pos[tramo + 1]
    t = np.clip((k - p0) / np.maximum(1e-9, p1 - p0), 0, 1) * bandas
    # every row has two colours, its band's and the next one's; the dither picks between them
    a, b = cols[tramo], cols[tramo + 1]
    bajo = a + (b - a) * np.clip(np.floor(t) / bandas, 0, 1)[:, None]
    alto = a + (b - a) * np.clip((np.floor(t) + 1) / bandas, 0, 1)[:, None]
    sube = (t - np.floor(t))[:, None] > UMBRAL[r0:r1, c0:c1]
    img = np.where(sube[..., None], alto[:, None, :], bajo[:, None, :])
    sub, ms = lz.c[r0:r1, c0:c1], m[r0:r1, c0:c1]
    sub[ms] = img[ms]


def cresta(rng, base, amp, ondas=(1, 2, 3, 5, 8, 13), caida=0.62, x0=0, x1=W):
    """Heights of a ridge across the picture: a sum of waves, normalised to +-amp about base."""
    x = np.arange(W, dtype=np.float64) / W * 2 * math.pi
    h = np.zeros(W)
    a = 1.0
    for f in ondas:
        h += a * np.sin(f * x + rng.uniform(0, 2 * math.pi))
        a *= caida
    h = h / max(1e-9, np.abs(h).max())
    return base - amp * h


def ruido(rng, escala, octavas=3):
    """Smooth value noise over the picture, about 0..1."""
    out = np.zeros((H, W))
    amp, tot = 1.0, 0.0
    paso = float(escala)
    for _ in range(octavas):
        gx, gy = int(W / paso) + 2, int(H / paso) + 2
        g = rng.random((gy + 1, gx + 1))
        xs = np.arange(W) / paso
        ys = np.arange(H) / paso
        x0 = np.floor(xs).astype(int)
        y0 = np.floor(ys).astype(int)
        fx = xs - x0
        fy = ys - y0
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        a = g[y0][:, x0] * (1 - fx) + g[y0][:, x0 + 1] * fx
        b = g[y0 + 1][:, x0] * (1 - fx) + g[y0 + 1][:, x0 + 1] * fx
        out += amp * (a * (1 - fy[:, None]) + b * fy[:, None])
        tot += amp
        amp *= 0.5
        paso /= 2.0
    return out / tot


def estrellas(lz, rng, n, y0, y1, c="cfc6e8", m=None, x0=0, x1=W):
    """Single-pixel stars, a few brighter ones with a small cross."""
    for _ in range(n):
        x, y = int(rng.integers(x0, x1)), int(rng.integers(y0, y1))
        if m is not None and not m[y, x]:
            continue
        brillo = rng.random()
        c1 = mezcla(c, "ffffff", 0.5) if brillo > 0.8 else col(c) * (0.55 + 0.45 * brillo)
        lz.pixel(x, y, c1)
        if brillo > 0.96:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                lz.pixel(x + dx, y + dy, col(c1) * 0.55 + lz.c[min(H - 1, max(0, y + dy)), min(W - 1, max(0, x + dx))] * 0.45)


def distancia(cx, cy, rx=1.0, ry=1.0):
    return np.sqrt(((_XS - cx) / rx) ** 2 + ((_YS - cy) / ry) ** 2)


def _anillos(cx, cy, r, ry, potencia, bandas):
    """The box around a pool of light and its dithered strength inside it (0..1 in `bandas` steps)."""
    ry = r if ry is None else ry
    y0, y1 = max(0, int(cy - ry) - 1), min(H, int(cy + ry) + 2)
    x0, x1 = max(0, int(cx - r) - 1), min(W, int(cx + r) + 2)
    if y1 <= y0 or x1 <= x0:
        return None, None
    ys, xs = _YS[y0:y1, x0:x1], _XS[y0:y1, x0:x1]
    d = np.sqrt(((xs - cx) / r) ** 2 + ((ys - cy) / ry) ** 2)
    f = np.clip(1.0 - d, 0.0, 1.0) ** potencia
    t = f * bandas
    q = (np.floor(t) + ((t - np.floor(t)) > UMBRAL[y0:y1, x0:x1])) / bandas
    return (y0, y1, x0, x1), q


def luz(lz, cx, cy, r, c, fuerza=1.0, bandas=5, m=None, ry=None, sumar=0.25):
    """A pool of light around a point: the colours under it are lifted toward the light's colour,
    in dithered rings that fall off to nothing at radius r (ry for an oval pool)."""
    caja, q = _anillos(cx, cy, r, ry, 1.6, bandas)
    if caja is None:
        return
    y0, y1, x0, x1 = caja
    if m is not None:
        q = q * m[y0:y1, x0:x1]
    q = q[..., None] * fuerza
    sub = lz.c[y0:y1, x0:x1]
    lz.c[y0:y1, x0:x1] = np.clip(sub + q * col(c) * (sub + sumar), 0, 1)


def halo(lz, cx, cy, r, c, fuerza=0.5, bandas=4, m=None):
    """An additive glow (no surface under it needed): rings of light in the air."""
    caja, q = _anillos(cx, cy, r, None, 2, bandas)
    if caja is None:
        return
    y0, y1, x0, x1 = caja
    if m is not None:
        q = q * m[y0:y1, x0:x1]
    lz.c[y0:y1, x0:x1] = np.clip(lz.c[y0:y1, x0:x1] + q[..., None] * col(c) * fuerza, 0, 1)


def sombrear(lz, m, k, c="000000"):
    """Darkens the mask's pixels toward a colour by share k (number or array), dithered in 4 steps."""
    k = np.broadcast_to(np.asarray(k, dtype=np.float64), (H, W))
    t = k * 4
    q = (np.floor(t) + ((t - np.floor(t)) > UMBRAL)) / 4
    q = q * m
    lz.c = lz.c * (1 - q[..., None]) + col(c) * q[..., None]


def luna(lz, cx, cy, r, c="e8e2c8", sombra=None, halo_c=None, rng=None):
    """A full moon with darker seas, a lit rim and rings of haze around it."""
    if halo_c is not None:
        halo(lz, cx, cy, r * 4.2, halo_c, 0.22, 4)
    disco = elip(cx, cy, r, r)
    tonos = rampa(c)
    lz.pintar(disco, c)
    sombra = tonos[0] * 0.6 + col(c) * 0.4 if sombra is None else col(sombra)
    if rng is not None:
        for _ in range(5):
            a = rng.uniform(0, 2 * math.pi)
            dd = rng.uniform(0.1, 0.6) * r
            rr = rng.uniform(0.15, 0.35) * r
            lz.pintar(disco & elip(cx + math.cos(a) * dd, cy + math.sin(a) * dd, rr, rr * 0.8), mezcla(c, sombra, 0.55))
    lz.pintar(disco & ~mover(disco, 2, 2), tonos[3])
    lz.pintar(disco & ~mover(disco, -2, -2), mezcla(c, sombra, 0.4))


def nubes(lz, rng, y0, y1, c, densidad=0.5, escala=70.0, luz_c=None, m=None):
    """Long clouds across a band of sky: each a cluster of flattened puffs, lit along its top in
    `luz_c` and a shade darker along its bottom. `densidad` (0..1) is how many, `escala` how wide."""
    nube = np.zeros((H, W), dtype=bool)
    cuantas = max(1, int(round(densidad * W / escala * 1.6)))
    for _ in range(cuantas):
        cx, cy = rng.uniform(-40, W + 40), rng.uniform(y0 + 6, max(y0 + 7, y1 - 6))
        ancho = escala * rng.uniform(0.6, 1.4)
        for k in range(int(rng.integers(4, 8))):
            u = rng.uniform(-0.5, 0.5)
            rx = ancho * rng.uniform(0.18, 0.32)
            ry = rx * rng.uniform(0.22, 0.36) * (1 - abs(u))
            nube |= elip(cx + u * ancho, cy - ry * 0.4 + abs(u) * 4, rx, max(2.0, ry))
    nube &= (_YS >= y0) & (_YS < y1)
    if m is not None:
        nube &= m
    lz.pintar(nube, c)
    lz.pintar(nube & ~mover(nube, 0, -2), mezcla(c, "000000", 0.18))
    if luz_c is not None:
        lz.pintar(nube & ~mover(nube, 0, 1), luz_c)
        lz.pintar(nube & ~mover(nube, 0, 3) & (UMBRAL < 0.5), luz_c)
    return nube


def lluvia(lz, rng, n, c, alfa=0.5, m=None, largo=7, inclina=-2):
    """Slanted rain streaks over the picture."""
    img = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(img)
    for _ in range(n):
        x, y = rng.uniform(-20, W + 20), rng.uniform(-10, H)
        d.line([(x, y), (x + inclina, y + largo)], fill=255, width=1)
    r = np.array(img) > 127
    if m is not None:
        r &= m
    lz.pintar(r, c, alfa)
