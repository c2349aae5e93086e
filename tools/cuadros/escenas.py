"""The story pictures, one function each. Every function takes its random generator and returns a
Lienzo. The points that the cutscene layers draw over (lamps, eyes, smoke, drops, regions that
breathe or dissolve) are named at the top of each picture, in picture pixels (640 x 360)."""

import json
import math
import os

import numpy as np
from PIL import Image, ImageDraw

from figuras import Figura, caballo, candil, cuatro_suelto, mujer_de_blanco, persona
from lienzo import (H, RAIZ, W, P, Lienzo, col, cono, crecer, cresta, curva, degradado, distancia, elip, estrellas, forma,
                    filas_bajo, halo, lluvia, luna, luz, mezcla, mover, nubes, poli, rect, ruido, sombrear,
                    UMBRAL,
                    suave, trazo, _XS, _YS)


# ---------------------------------------------------------------- shared pieces

def techo_de_palma(lz, rng, m, base="4a3a28", oscuro="2a2018", claro="6e5838", filas=15, luz_abajo=None):
    """Palm thatch over a mask: tiers of strands hanging down, each tier's lower edge ragged and
    lighter, the strands in three tones."""
    hebra = np.repeat(rng.random(W + 8)[None, :], H, axis=0)
    tuerce = (ruido(rng, 9.0, 2) * 6).astype(int)
    v = np.take_along_axis(hebra, np.clip(_XS + tuerce, 0, W + 7), axis=1)
    lz.pintar(m, base)
    lz.pintar(m & (v < 0.3), oscuro)
    lz.pintar(m & (v > 0.75), claro)
    corte = (_YS + (hebra[:, :W] * 5).astype(int)) % filas
    lz.pintar(m & (corte == 0), oscuro)
    lz.pintar(m & (corte == filas - 1) & (v > 0.4), claro)
    if luz_abajo is not None:
        y0, c = luz_abajo
        lz.tramado(m, c, np.clip((_YS - y0) / 30.0, 0, 1) * 0.8)
    return m


def palma(lz, rng, x, suelo, alto, c, c_luz=None):
    """A moriche palm in silhouette: a tall straight trunk and a round crown of stiff fronds
    fanning out, the lower ones drooping."""
    inc = rng.uniform(-5, 5)
    tope = (x + inc, suelo - alto)
    m = cono([(x, suelo), (x + inc * 0.5, suelo - alto / 2), tope], [max(3, alto * 0.06), max(2, alto * 0.05), max(2, alto * 0.045)])
    largo = alto * 0.34
    for k in range(15):
        ang = math.pi * (-0.08 + 1.16 * k / 14) + rng.uniform(-0.08, 0.08)
        l = largo * rng.uniform(0.8, 1.1)
        dx, dy = -math.cos(ang), -math.sin(ang)
        caida = 0.35 + 0.5 * (1 - abs(dy))
        med = (tope[0] + dx * l * 0.55, tope[1] + dy * l * 0.55)
        fin = (tope[0] + dx * l, tope[1] + dy * l + caida * l * 0.5)
        m |= cono([tope, med, fin], [max(2, alto * 0.05), max(2, alto * 0.04), 1])
    for k in range(4):
        ang = rng.uniform(-0.6, 0.6)
        m |= cono([tope, (tope[0] + math.sin(ang) * alto * 0.12, tope[1] + alto * 0.14)], [max(2, alto * 0.04), 1])
    m |= elip(tope[0], tope[1], alto * 0.05, alto * 0.04)
    lz.pintar(m, c)
    if c_luz is not None:
        lz.pintar(m & ~mover(m, 0, 1) & (_YS < suelo - alto * 0.6), c_luz)
    return m


def saman(lz, rng, x, suelo, alto, ancho, c, c_luz=None):
    """A samán: a short trunk parting into branches under a wide, flat-bottomed crown."""
    m = cono([(x, suelo), (x + 1, suelo - alto * 0.45)], [alto * 0.1, alto * 0.07])
    for s in (-1, 1):
        m |= cono([(x, suelo - alto * 0.4), (x + s * ancho * 0.35, suelo - alto * 0.62), (x + s * ancho * 0.6, suelo - alto * 0.7)],
                  [alto * 0.06, alto * 0.04, alto * 0.025])
    for k in range(14):
        u = (k + 0.5) / 14 * 2 - 1
        cx = x + u * ancho * 0.95 + rng.uniform(-4, 4)
        cy = suelo - alto * (0.8 + 0.12 * (1 - u * u)) + rng.uniform(-3, 3)
        m |= elip(cx, cy, ancho * rng.uniform(0.18, 0.3), alto * rng.uniform(0.1, 0.16) * (1.2 - 0.4 * abs(u)))
    lz.pintar(m, c)
    if c_luz is not None:
        lz.pintar(m & ~mover(m, 0, 2) & (_YS < suelo - alto * 0.75), c_luz)
    return m


def primer_plano(lz, rng, c, y0, alto=(10, 30), n=160, x0=0, x1=W, c_luz=None):
    """Tall grass in silhouette along the bottom of the picture."""
    m = rect(x0, y0 + alto[0] * 0.5, x1 - x0, H)
    for _ in range(n):
        x = rng.uniform(x0, x1)
        h = rng.uniform(*alto)
        m |= cono([(x, y0 + 20), (x + rng.uniform(-6, 6), y0 + alto[0] - h)], [3, 1])
    lz.pintar(m, c)
    if c_luz is not None:
        lz.pintar(m & ~mover(m, 1, 1), c_luz)
    return m


def arbol_seco(lz, rng, x, suelo, alto, c, ancho=3):
    """A dead tree: a trunk forking into bare branches."""
    m = np.zeros((H, W), dtype=bool)

    def rama(p, ang, largo, grosor):
        nonlocal m
        if largo < 4:
            return
        q = (p[0] + math.cos(ang) * largo, p[1] - math.sin(ang) * largo)
        m |= cono([p, q], [grosor, max(1, grosor - 1)])
        for sg in (-1, 1):
            if rng.random() < 0.85:
                rama(q, ang + sg * rng.uniform(0.3, 0.8), largo * rng.uniform(0.55, 0.75), max(1, grosor - 1))
    rama((x, suelo), math.pi / 2 + rng.uniform(-0.1, 0.1), alto * 0.42, ancho + 1)
    lz.pintar(m, c)
    return m


def sauce(lz, rng, x, suelo, alto, c, c_luz=None):
    """A weeping willow: a leaning trunk, a lumpy crown and curtains of strands hanging almost to
    the ground."""
    copa = (x + rng.uniform(-6, 6), suelo - alto)
    m = cono([(x, suelo), (x, suelo - alto * 0.5), copa], [alto * 0.1, alto * 0.08, alto * 0.05])
    for _ in range(6):
        m |= elip(copa[0] + rng.uniform(-0.3, 0.3) * alto, copa[1] + rng.uniform(-0.08, 0.06) * alto,
                  alto * rng.uniform(0.16, 0.26), alto * rng.uniform(0.1, 0.15))
    hebras = []
    for j in range(70):
        u = rng.uniform(-1, 1)
        x0 = copa[0] + u * alto * 0.5
        y0 = copa[1] - alto * 0.05 + alto * 0.12 * abs(u)
        largo = alto * rng.uniform(0.5, 0.95) * (1 - 0.35 * abs(u))
        hebras.append([(x0, y0), (x0 + u * 3, y0 + largo * 0.5), (x0 + u * 6, y0 + largo)])
    m |= forma(lambda d: [d.line(t, fill=255, width=1) for t in hebras])
    lz.pintar(m, c)
    if c_luz is not None:
        lz.pintar(m & ~mover(m, 0, 1) & (_YS < copa[1]), c_luz)
    return m


def cerca(lz, x0, x1, suelo, c, paso=22, alto=16):
    for x in range(int(x0), int(x1), paso):
        lz.pintar(rect(x, suelo - alto, 2, alto + 1), c)
    for y in (suelo - alto + 3, suelo - alto + 9):
        lz.pintar(rect(x0, y, x1 - x0, 1), c)


def pasto(lz, rng, x0, x1, y0, y1, c, n=300, alto=(2, 5)):
    """Tufts of grass: short slanted strokes."""
    trazos = []
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        h = rng.uniform(*alto)
        trazos.append([(x, y), (x + rng.uniform(-2, 2), y - h)])
    lz.pintar(forma(lambda d: [d.line(t, fill=255, width=1) for t in trazos]), c)


# ---------------------------------------------------------------- the prologue

def prologo_1(rng):
    """The hato at night: Don Rosendo sings under the porch lamp, his son asleep in the hammock;
    fireflies over the savanna at both sides, stars at the upper right."""
    CANDIL = (320, 104)
    NOTAS = (318, 226)   # the cuatro's sound hole: the notes rise from it
    lz = Lienzo()
    # sky and far savanna
    degradado(lz, [(0, "0c0a1e"), (0.6, "1e1838"), (1, "3a2c4e")], 0, 250)
    estrellas(lz, rng, 140, 0, 230, "cfc6e8")
    for x, y in ((550, 40), (561, 29), (576, 46), (590, 34), (602, 60)):
        lz.pixel(x, y, "e8e0ff")
    suelo = filas_bajo(cresta(rng, 252, 3))
    degradado(lz, [(0, "1e1a2c"), (1, "100e18")], 250, 360, m=suelo)
    saman(lz, rng, 58, 256, 80, 62, "120e1c", "2a2440")
    palma(lz, rng, 556, 254, 78, "100c18", "262040")
    palma(lz, rng, 612, 256, 60, "100c18", "262040")
    cerca(lz, 0, 150, 262, "0e0c16", 24, 14)
    cerca(lz, 488, 640, 262, "0e0c16", 24, 14)
    pasto(lz, rng, 0, 150, 270, 360, "0a0a12", 200)
    pasto(lz, rng, 486, 640, 270, 360, "0a0a12", 200)

    # the house: back wall, floor, posts and roof
    pared = rect(150, 80, 340, 225)
    lz.pintar(pared, "7e7464")
    v = ruido(rng, 14.0, 2)
    lz.pintar(pared & (v < 0.32), "746a5a")
    lz.pintar(pared & (v > 0.7), "867c6a")
    lz.pintar(pared & rect(150, 80, 340, 8), "5a5244")
    puerta = rect(186, 160, 56, 140)
    lz.pintar(puerta, "2a1c14")
    lz.pintar(rect(190, 164, 48, 136), "3a2a1c")
    lz.pintar(rect(213, 164, 2, 136), "2a1c14")
    ventana = rect(398, 140, 46, 36)
    lz.pintar(ventana, "2a1c14")
    for bx in range(403, 444, 8):
        lz.pintar(rect(bx, 142, 2, 32), "6b4423")
    piso = rect(120, 300, 400, 36)
    lz.pintar(piso, "5a4430")
    lz.pintar(rect(120, 300, 400, 2), "6e5438")
    lz.pintar(rect(110, 334, 420, 4), "2e2218")
    for px in (150, 478):
        lz.pintar(rect(px, 84, 9, 218), "4a3220")
        lz.pintar(rect(px + 6, 84, 3, 218), "2e1e12")
        lz.pintar(rect(px, 84, 2, 218), "6b4423")
    lz.pintar(rect(140, 82, 360, 7), "3a2818")
    lz.pintar(rect(140, 82, 360, 2), "5a3e26")
    techo = poli([(96, 96), (160, -4), (500, -4), (548, 96), (520, 90), (470, 86), (320, 84), (170, 86), (120, 92)])
    techo_de_palma(lz, rng, techo, luz_abajo=(60, "7a6040"))
    fleco = np.zeros((H, W), dtype=bool)
    for x in range(96, 548, 3):
        base = 86 + 8 * abs((x - 320) / 230.0) ** 2
        fleco |= rect(x, base, 2, rng.uniform(3, 9))
    lz.pintar(fleco & ~techo, "4a3822")

    # the hammock between the right post and the wall, and the child asleep in it
    hamaca = poli(curva([(474, 176), (440, 204), (400, 212), (366, 200), (356, 186), (380, 198), (420, 202), (452, 192)], cerrada=True))
    lz.pintar(trazo([(356, 186), (330, 176)], 1), "8a7a60")
    lz.pintar(trazo([(474, 176), (482, 172)], 1), "8a7a60")
    nino = Figura()
    nino.parte(suave([(372, 196), (392, 188), (420, 190), (446, 186), (452, 194), (420, 200), (390, 202)]), P("q"))
    nino.parte(elip(376, 190, 7, 6), P("c"))
    nino.parte(suave([(369, 186), (376, 182), (383, 185), (380, 189), (372, 190)]), "3a2418")
    nino.pintar(lz, luz=(-0.6, -0.8), luz_c="ffcf80", amb=0.9)
    h = Figura()
    h.parte(hamaca, "b0483a")
    h.pintar(lz, luz=(-0.6, -0.8), luz_c="ffcf80", amb=0.9)
    for k in range(5):
        lz.pintar(hamaca & rect(360 + k * 24, 150, 3, 80), "e0c070")

    # Don Rosendo on his stool, playing
    taburete = Figura()
    taburete.parte(rect(296, 244, 50, 7), P("n"))
    taburete.parte(cono([(300, 250), (297, 300)], [4, 4]), P("N"))
    taburete.parte(cono([(342, 250), (345, 300)], [4, 4]), P("N"))
    taburete.pintar(lz, luz=(0, -1), amb=0.85)
    f = Figura()
    q = persona(f, 305, 300, 178, "sentado", mira=1, camisa="ece4cc", pantalon="c4bfb4", sombrero="paja",
                ojos="2a1a10", cuatro=True, bigote=True, pelo="d8d0c0",
                alza=0.035, poses_extra=dict(cadera=(0.02, 0.285), rodilla_d=(0.24, 0.32), rodilla_a=(0.2, 0.31),
                                 mano_a=(0.2, 0.5), codo_a=(0.13, 0.45), mano_d=(0.1, 0.4), codo_d=(0.02, 0.41)))
    f.pintar(lz, luz=(0.05, -1), luz_c="ffd890", amb=0.82)

    # lamp light over everything under the porch
    porche = rect(96, 0, 452, 340) & ~techo
    luz(lz, CANDIL[0], CANDIL[1] + 40, 240, "ffb060", 0.55, m=porche, ry=200, bandas=4)
    luz(lz, CANDIL[0], CANDIL[1], 90, "ffd890", 0.3, bandas=3)
    # the lamp itself hanging from the beam
    lz.pintar(trazo([(CANDIL[0], 89), (CANDIL[0], CANDIL[1] - 8)], 1), "2a1c14")
    lz.pintar(rect(CANDIL[0] - 6, CANDIL[1] + 2, 12, 6), "3a2a1c")
    lz.pintar(rect(CANDIL[0] - 4, CANDIL[1] + 2, 8, 2), "6b4423")
    lz.pintar(rect(CANDIL[0] - 2, CANDIL[1] - 8, 4, 3), "2a1c14")
    candil(lz, CANDIL[0], CANDIL[1])
    return lz


CUADROS = {
    "prologo_1": prologo_1,
}


def ojo_rojo(lz, x, y, tam=2):
    """A glowing red eye: a bright red core on the point, a darker red ring."""
    lz.pintar(rect(x - tam // 2 - 1, y - tam // 2, tam + 2, tam), "8c1c1c")
    lz.pintar(rect(x - tam // 2, y - tam // 2, tam, tam), "ff3a1e")
    lz.pixel(x, y, "ff6a40")


def cielo_de_tormenta(lz, rng, hasta=260):
    degradado(lz, [(0, "0a0c16"), (0.5, "161c2e"), (1, "2a3044")], 0, hasta)
    nubes(lz, rng, 0, 120, "222a40", 0.9, 110.0, luz_c="3a4460")
    nubes(lz, rng, 50, 210, "2e364e", 0.7, 70.0, luz_c="4e5a7a")


def prologo_2(rng):
    """A stormy night: the black rider on a black horse reaches the hato, where Don Rosendo
    stands under the door lamp. The horse leaves no hoofprints; its hooves are lost in the fog."""
    CANDIL = (88, 172)
    OJOS = ((478, 131), (488, 131))
    OJO_CABALLO = (413, 174)
    lz = Lienzo()
    cielo_de_tormenta(lz, rng)
    suelo = filas_bajo(cresta(rng, 258, 4))
    degradado(lz, [(0, "1a1c24"), (1, "0c0c12")], 250, 360, m=suelo)
    for x in (300, 350, 610):
        palma(lz, rng, x, 262, rng.uniform(50, 70), "0c0e16", "1e2434")
    cerca(lz, 130, 380, 268, "0a0a10", 26, 14)
    # the house at the left, its porch and the lamp at the door
    pared = rect(0, 120, 120, 180)
    lz.pintar(pared, "3e3a34")
    lz.pintar(rect(0, 120, 120, 6), "2a2622")
    techo = poli([(-10, 128), (40, 60), (150, 60), (160, 128)])
    techo_de_palma(lz, rng, techo, "2e2a22", "1c1a16", "4a4232")
    puerta = rect(22, 176, 44, 124)
    lz.pintar(puerta, "5a3e22")
    lz.pintar(rect(26, 180, 36, 120), "a07038")
    lz.pintar(rect(26, 180, 36, 120) & (UMBRAL < 0.5), "b8843e")
    lz.pintar(rect(104, 124, 8, 178), "2a1c12")
    lz.pintar(rect(104, 124, 2, 178), "4a3220")
    lz.pintar(rect(80, 150, 26, 3), "2a1c12")
    lz.pintar(trazo([(88, 152), (88, 162)], 1), "2a1c12")
    lz.pintar(rect(83, 174, 10, 5), "3a2a1c")
    # Don Rosendo in the yard, facing the rider, his cuatro in hand
    f = Figura()
    persona(f, 196, 300, 96, "de_pie", mira=1, camisa="d8d0bc", pantalon="a8a090", ojos="1a100a", bigote=True,
            pelo="c8c0b0", poses_extra=dict(codo_a=(0.03, 0.62), mano_a=(0.05, 0.48), codo_d=(0.08, 0.66), mano_d=(0.12, 0.58)))
    f.pintar(lz, luz=(-1, -0.4), luz_c="ffc070", amb=0.62, calor=0.5)
    # a cloud lit from within behind the rider, so that his shape stands out
    halo(lz, 500, 150, 170, "2a3656", 0.7, 4)
    # the rider and his horse
    cab = Figura()
    caballo(cab, 530, 332, 132, mira=-1, color="17151f", crin="08080c")
    jinete = Figura()
    jinete.parte(cono([(496, 206), (476, 226), (480, 272), (474, 280)], [18, 14, 10, 8]), "141018")
    jinete.parte(suave([(468, 148), (498, 146), (508, 166), (522, 218), (512, 240), (474, 244), (456, 228), (460, 178)]), "1c1624")
    for fx in (474, 490, 504):
        jinete.parte(cono([(fx, 168), (fx + (fx - 488) * 0.3, 238)], [2, 3]), "100c16", luz=False)
    jinete.parte(elip(483, 134, 10, 11), "0e0a10")
    jinete.parte(elip(483, 122, 27, 5), "0c0a10")
    jinete.parte(suave([(469, 122), (471, 103), (483, 97), (495, 103), (497, 122)]), "0c0a10")
    jinete.parte(cono([(468, 160), (450, 184), (432, 190)], [11, 9, 7]), "1c1624", linea=True)
    jinete.parte(trazo([(432, 190), (414, 186), (404, 192)], 1), "3a3040", luz=False)
    cab.pintar(lz, luz=(-0.3, -1), luz_c="8a9ad0", amb=1.0, calor=0.6, contorno="040406")
    jinete.pintar(lz, luz=(-0.3, -1), luz_c="8a9ad0", amb=1.0, calor=0.6, contorno="040406")
    for x, y in OJOS:
        ojo_rojo(lz, x, y)
    ojo_rojo(lz, *OJO_CABALLO, tam=2)
    # rain and the lamp's light over the door and the yard
    lluvia(lz, rng, 500, "6a7898", 0.55)
    luz(lz, CANDIL[0], CANDIL[1] + 20, 150, "ffa850", 0.7, ry=120)
    lz.pintar(rect(83, 174, 10, 5), "3a2a1c")
    candil(lz, *CANDIL)
    return lz


CUADROS["prologo_2"] = prologo_2


# ---------------------------------------------------------------- things of the yard and the church

def cruz(lz, x, suelo, alto, c="4a3422", brazo=None, ancho=3, c_luz=None):
    """A wooden cross planted at (x, suelo)."""
    brazo = alto * 0.45 if brazo is None else brazo
    f = Figura()
    f.parte(rect(x - ancho // 2, suelo - alto, ancho, alto), c)
    f.parte(rect(x - brazo / 2, suelo - alto * 0.78, brazo, ancho), c)
    return f


def fogon(lz, x, y, ancho=30, vivo=1.0):
    """A fire on the ground at (x, y): a ring of stones, crossed logs and flames (vivo 0: a heap of
    ashes with charred sticks)."""
    f = Figura()
    if vivo > 0:
        f.parte(cono([(x - ancho * 0.45, y - 1), (x + ancho * 0.25, y - ancho * 0.2)], [4, 3]), P("N"))
        f.parte(cono([(x + ancho * 0.45, y - 1), (x - ancho * 0.25, y - ancho * 0.2)], [4, 3]), P("n"))
    else:
        f.parte(elip(x, y - 2, ancho * 0.42, ancho * 0.1), "6e6a66")
        f.parte(elip(x - 3, y - 4, ancho * 0.25, ancho * 0.07), "8a8680")
        f.parte(cono([(x - ancho * 0.4, y - 2), (x + ancho * 0.05, y - 6)], [3, 2]), "1e1a18")
        f.parte(cono([(x + ancho * 0.35, y), (x - ancho * 0.02, y - 5)], [3, 2]), "26201c")
    for k in range(7):
        dx = (k - 3) / 3.0 * ancho * 0.5
        f.parte(elip(x + dx, y + abs(dx) * 0.05, ancho * 0.07, ancho * 0.05), P("O"))
    f.pintar(lz, luz=(0, -1), luz_c="ff9a40" if vivo > 0 else "d0d0d8", amb=0.7 if vivo > 0 else 0.6, calor=0.6)
    if vivo > 0:
        for k, (c, a) in enumerate((("e03c28", 1.0), ("ff9a2e", 0.72), ("ffe066", 0.42))):
            w = ancho * 0.3 * (1 - 0.22 * k)
            alto = ancho * 0.9 * a * vivo
            pts = [(x - w, y - 4)]
            for j in range(5):
                u = (j + 0.5) / 5
                pts.append((x - w + 2 * w * u, y - 4 - alto * (0.55 + 0.45 * math.sin(math.pi * u)) * (0.7 + 0.3 * ((j * 7 + k) % 3) / 2)))
            pts.append((x + w, y - 4))
            lz.pintar(poli(pts), c)


def cenizas(lz, rng, x, y, ancho):
    """What is left of a fire: a low heap of grey ash scattered around, charred sticks poking out
    of it and the ring of blackened stones."""
    monton = suave([(x - ancho * 0.5, y), (x - ancho * 0.3, y - 7), (x - ancho * 0.05, y - 10), (x + ancho * 0.2, y - 8),
                    (x + ancho * 0.5, y), (x, y + 3)])
    lz.pintar(elip(x, y + 1, ancho * 0.62, 7), "3e3a38")
    lz.pintar(elip(x, y, ancho * 0.5, 5), "2a2624")
    lz.pintar(monton, "a8a49e")
    lz.pintar(monton & ~mover(monton, 0, 2), "d0ccc4")
    lz.pintar(monton & ~mover(monton, 0, -2), "7a7672")
    for _ in range(90):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 1) ** 0.5
        lz.pixel(x + math.cos(a) * r * ancho * 0.8, y + math.sin(a) * r * 10, "b8b4ae" if rng.random() < 0.6 else "2a2624")
    for x0, y0, x1, y1 in ((-0.3, -2, 0.05, -12), (0.25, 0, -0.05, -9), (0.05, -1, 0.35, -10)):
        lz.pintar(cono([(x + x0 * ancho, y + y0), (x + x1 * ancho, y + y1)], [3, 2]), "1e1a18")
    f = Figura()
    for k in range(7):
        a = math.pi * (0.05 + 0.9 * k / 6)
        f.parte(elip(x - math.cos(a) * ancho * 0.56, y + 1 + math.sin(a) * 5, ancho * 0.06, ancho * 0.045), "4a4644")
    f.pintar(lz, luz=(-0.6, -0.8), luz_c="c0c0c8", amb=0.8)


def espantos_lejos(lz, suelo, c, cosas):
    """Tiny silhouettes on the horizon: ('jinete', x, alto), ('silbon', x, alto), ('mujer', x, alto),
    ('bola', x, alto)."""
    for tipo, x, alto in cosas:
        f = Figura()
        if tipo == "jinete":
            caballo(f, x, suelo, alto, mira=1 if x < W / 2 else -1, color=c, crin=c, casco=c, galope=True)
            f.parte(cono([(x, suelo - alto * 0.95), (x + 1, suelo - alto * 1.45)], [alto * 0.22, alto * 0.18]), c)
        elif tipo == "silbon":
            f.parte(cono([(x, suelo), (x, suelo - alto * 0.5), (x + 1, suelo - alto * 0.85)], [alto * 0.07, alto * 0.09, alto * 0.1]), c)
            f.parte(elip(x + 1, suelo - alto * 0.9, alto * 0.05, alto * 0.06), c)
            f.parte(elip(x + 1, suelo - alto * 0.95, alto * 0.14, alto * 0.025), c)
            f.parte(elip(x - alto * 0.1, suelo - alto * 0.62, alto * 0.09, alto * 0.14), c)
        elif tipo == "mujer":
            f.parte(poli([(x - alto * 0.06, suelo - alto * 0.8), (x + alto * 0.06, suelo - alto * 0.8), (x + alto * 0.16, suelo), (x - alto * 0.16, suelo)]), c)
            f.parte(elip(x, suelo - alto * 0.88, alto * 0.06, alto * 0.08), c)
            f.parte(cono([(x - alto * 0.04, suelo - alto * 0.9), (x - alto * 0.08, suelo - alto * 0.5)], [alto * 0.08, alto * 0.05]), c)
        if f.partes:
            f.pintar(lz, amb=1.0, contorno=None, filo=False)
        if tipo == "bola":
            halo(lz, x, suelo - alto, alto * 2.2, "c06020", 0.5, 3)
            lz.pintar(elip(x, suelo - alto, alto * 0.35, alto * 0.35), "e08030")
            lz.pintar(elip(x, suelo - alto, alto * 0.2, alto * 0.2), "ffd070")


def sombrero_suelo(lz, x, y, ancho, c=None, amb=1.0, luz=(-0.6, -0.8), luz_c="ffd890"):
    """A straw hat lying on the ground, brim down, centred at (x, y)."""
    f = Figura()
    c = P("a") if c is None else c
    f.parte(elip(x, y, ancho / 2, ancho * 0.12), c)
    f.parte(suave([(x - ancho * 0.24, y - 1), (x - ancho * 0.2, y - ancho * 0.26), (x, y - ancho * 0.3),
                   (x + ancho * 0.2, y - ancho * 0.26), (x + ancho * 0.24, y - 1)]), c)
    f.parte(rect(x - ancho * 0.23, y - ancho * 0.1, ancho * 0.46, max(1, ancho * 0.06)), P("N"), luz=False)
    f.pintar(lz, luz=luz, luz_c=luz_c, amb=amb)


def iglesia(lz, rng, x, suelo, escala, pared="b8b0a0", techo="8a4a30", sombra="6a6458", ventana="2a2430"):
    """A white village church: nave, gable front with its door and a bell tower at its left."""
    e = escala
    f = Figura()
    f.parte(rect(x - 22 * e, suelo - 78 * e, 24 * e, 78 * e), pared)                    # tower
    f.parte(poli([(x - 24 * e, suelo - 78 * e), (x + 4 * e, suelo - 78 * e), (x - 10 * e, suelo - 100 * e)]), techo)
    f.parte(rect(x, suelo - 44 * e, 60 * e, 44 * e), pared)                              # front
    f.parte(poli([(x - 2 * e, suelo - 44 * e), (x + 62 * e, suelo - 44 * e), (x + 30 * e, suelo - 64 * e)]), pared)
    f.parte(poli([(x + 60 * e, suelo - 44 * e), (x + 30 * e, suelo - 64 * e), (x + 90 * e, suelo - 64 * e), (x + 110 * e, suelo - 44 * e)]), techo)
    f.parte(rect(x + 60 * e, suelo - 44 * e, 50 * e, 44 * e), sombra)                    # nave
    f.pintar(lz, luz=(-0.8, -0.6), luz_c="ffe8c0", amb=1.0, calor=0.3)
    lz.pintar(poli([(x + 22 * e, suelo), (x + 22 * e, suelo - 20 * e), (x + 30 * e, suelo - 27 * e), (x + 38 * e, suelo - 20 * e), (x + 38 * e, suelo)]), ventana)
    lz.pintar(poli([(x - 15 * e, suelo - 52 * e), (x - 15 * e, suelo - 62 * e), (x - 10 * e, suelo - 67 * e), (x - 5 * e, suelo - 62 * e), (x - 5 * e, suelo - 52 * e)]), ventana)
    lz.pintar(elip(x + 30 * e, suelo - 52 * e, 3 * e, 3 * e), ventana)
    cruz(lz, x - 10 * e, suelo - 100 * e, 12 * e, "2a2430", ancho=max(1, int(e))).pintar(lz, contorno=None, filo=False)
    for k in range(int(4 * e)):
        lz.pintar(rect(x + 64 * e + k * 12, suelo - 30 * e, 3, 8 * e), ventana)


def campana(lz, x, y, alto, c="c8a050"):
    """A bell whose lip is at height y, centred on x."""
    f = Figura()
    f.parte(suave([(x - alto * 0.2, y - alto * 0.95), (x + alto * 0.2, y - alto * 0.95), (x + alto * 0.32, y - alto * 0.3),
                   (x + alto * 0.5, y), (x - alto * 0.5, y), (x - alto * 0.32, y - alto * 0.3)]), c)
    f.parte(rect(x - alto * 0.5, y - alto * 0.12, alto, alto * 0.12), mezcla(c, "000000", 0.2))
    f.parte(rect(x - 2, y - alto * 1.1, 4, alto * 0.2), "3a2a1c")
    return f


def prologo_5(rng):
    """Dusk at the village cemetery: the bell of the wooden belfry tolls for the dead singers,
    whose hats hang on their crosses; blood drips from the bell's lip into a pool."""
    GOTA = (198, 172)
    SUELO = 296
    lz = Lienzo()
    degradado(lz, [(0, "161a2e"), (0.45, "3a3450"), (0.8, "8a5a5a"), (1, "c8845a")], 0, 240)
    nubes(lz, rng, 50, 150, "3e3450", 0.45, 80.0, luz_c="9a6a70")
    estrellas(lz, rng, 40, 0, 90, "c8c4e0")
    lejos = filas_bajo(cresta(rng, 238, 5))
    lz.pintar(lejos, "2e2a3a")
    iglesia(lz, rng, 430, 262, 1.7, pared="8a8494", techo="5a3440", sombra="5a5668", ventana="1a1622")
    suelo = filas_bajo(cresta(rng, 262, 3, (1, 2, 3)))
    degradado(lz, [(0, "3a3440"), (1, "1a1820")], 258, 360, m=suelo)
    tapia = rect(0, 248, 640, 14) & ~rect(380, 200, 240, 62)
    lz.pintar(tapia, "4a4452")
    lz.pintar(rect(0, 248, 640, 2) & tapia, "6a6474")
    # the belfry: two posts, a beam and the bell; the ground under it
    piso = filas_bajo(np.full(W, SUELO - 0.0)) & (np.abs(_XS - GOTA[0]) < 80)
    lz.pintar(piso & (_YS < SUELO + 4), "2a2630")
    marco = Figura()
    marco.parte(rect(150, 110, 7, SUELO - 108), "3e2c20")
    marco.parte(rect(240, 110, 7, SUELO - 108), "3e2c20")
    marco.parte(rect(140, 104, 118, 8), "4a3424")
    marco.parte(poli([(136, 104), (199, 82), (262, 104)]), "5a3a2a")
    marco.pintar(lz, luz=(-0.8, -0.6), luz_c="e8a070", amb=0.8)
    campana(lz, GOTA[0], GOTA[1] - 1, 40).pintar(lz, luz=(-0.8, -0.6), luz_c="ffd0a0", amb=0.85)
    lz.pintar(rect(GOTA[0] - 1, GOTA[1] - 2, 3, 2), P("R"))
    lz.pintar(rect(GOTA[0], GOTA[1] - 1, 1, 2), "b02028")
    lz.pintar(trazo([(GOTA[0] + 4, 112), (GOTA[0] + 4, 118)], 1), "2a1c14")
    # graves with their crosses; the singers' hats hang on them
    for gx, alto, hat in ((60, 50, True), (96, 38, False), (300, 56, True), (352, 42, True), (520, 48, False), (590, 54, True)):
        gy = 300 + (gx % 7)
        lz.pintar(elip(gx, gy, 20, 5), "2a2632")
        lz.pintar(elip(gx, gy - 1, 18, 3), "3e3846")
        f = cruz(lz, gx, gy, alto, "4a3828", c_luz=None)
        f.pintar(lz, luz=(-0.8, -0.6), luz_c="e8a070", amb=0.8)
        if hat:
            sombrero_suelo(lz, gx, gy - alto * 0.78 + 6, 22, amb=0.7, luz_c="e8a070")
    # the cuatro of one of them leaning on the cross
    pasto(lz, rng, 0, 640, 300, 360, "14121a", 260)
    lz.pintar(elip(GOTA[0], SUELO + 1, 9, 1), "3a1418")
    return lz


def prologo_3(rng):
    """Grey dawn after the duel: the ashes of the fire, the broken cuatro in the dust, Don
    Rosendo lying by it, barely breathing; far off, the shapes of the spectres leave, each with
    its verse."""
    NOTA = (272, 248)
    PECHO = (470, 240, 40, 40)
    lz = Lienzo()
    degradado(lz, [(0, "4a4c58"), (0.6, "7a7a84"), (1, "a6a2a0")], 0, 220)
    nubes(lz, rng, 10, 150, "5a5c68", 0.7, 110.0, luz_c="8e8e98")
    lejos = filas_bajo(cresta(rng, 212, 4))
    lz.pintar(lejos, "6a6a72")
    # the spectres leaving over the horizon, each its own way
    espantos_lejos(lz, 214, "3a3a46", [("silbon", 70, 40), ("mujer", 140, 22), ("jinete", 560, 14), ("silbon", 612, 18)])
    espantos_lejos(lz, 214, "3a3a46", [("bola", 392, 8)])
    suelo = filas_bajo(cresta(rng, 220, 3))
    degradado(lz, [(0, "6e6a68"), (0.5, "5a5654"), (1, "3e3a3a")], 215, 360, m=suelo)
    casa = Figura()
    casa.parte(rect(170, 150, 150, 72), "6a6660")
    casa.parte(rect(214, 176, 26, 46), "2a2826")
    casa.pintar(lz, luz=(-0.6, -0.8), luz_c="c0c0c8", amb=0.85, contorno="2a2a2e")
    techo = poli([(156, 158), (196, 114), (294, 114), (334, 158)])
    techo_de_palma(lz, rng, techo, "4e4a44", "36332f", "6a6660", filas=9)
    lz.pintar(crecer(techo, 1) & ~techo & (_YS < 160), "2a2a2e")
    cerca(lz, 330, 640, 226, "3e3c3c", 24, 12)
    for _ in range(500):
        x, y = rng.uniform(0, W), rng.uniform(226, H)
        lz.pixel(x, y, "7e7a76" if rng.random() < 0.6 else "4a4644")
    # the ashes of the fire at the left
    cenizas(lz, rng, 104, 256, 64)
    # the broken cuatro: its box in the dust, the neck snapped off, strings loose
    c4 = Figura()
    c4.parte(suave([(252, 258), (258, 248), (270, 246), (282, 249), (292, 246), (302, 252), (300, 262), (288, 266), (272, 264), (260, 266)]), P("n"))
    c4.parte(cono([(302, 255), (326, 262)], [5, 4]), P("N"))
    c4.parte(cono([(336, 270), (356, 266)], [5, 4]), P("N"))
    c4.pintar(lz, luz=(-0.6, -0.8), luz_c="d0d0d8", amb=0.75)
    lz.pintar(elip(NOTA[0], NOTA[1] + 8, 3, 3), P("h"))
    for k in range(3):
        lz.pintar(trazo([(280, 254 + k * 2), (316 + k * 6, 246 + k * 7), (330, 262 + k * 4)], 1), "b0aca0")
    # Don Rosendo lying on his back, head to the right
    f = Figura()
    f.parte(cono([(470, 276), (430, 280), (396, 284)], [13, 11, 9]), "a8a296")
    f.parte(cono([(470, 270), (436, 272), (402, 276)], [12, 10, 8]), "b8b2a6")
    f.parte(poli([(394, 286), (388, 276), (384, 282), (388, 290)]), P("N"))
    f.parte(suave([(466, 262), (490, 254), (520, 258), (526, 272), (504, 282), (470, 282)]), "dcd4c2")
    f.parte(elip(538, 266, 10, 9), P("c"))
    f.parte(suave([(536, 256), (546, 258), (550, 266), (546, 274), (540, 276)]), "d8d0c0")
    f.parte(cono([(500, 262), (482, 248), (466, 254)], [7, 6, 5]), "dcd4c2", linea=True)
    f.parte(elip(464, 254, 4, 4), P("c"))
    f.pintar(lz, luz=(-0.6, -0.8), luz_c="e0e0e8", amb=0.82)
    sombrero_suelo(lz, 578, 282, 30, amb=0.75, luz_c="e0e0e8")
    pasto(lz, rng, 0, 640, 226, 360, "4a4644", 260)
    return lz


CUADROS["prologo_3"] = prologo_3
CUADROS["prologo_5"] = prologo_5


def noche_de_llano(lz, rng, horizonte=250, arriba="080a1c", medio="1a1c3a", abajo="3a3458", n_estrellas=150):
    degradado(lz, [(0, arriba), (0.65, medio), (1, abajo)], 0, horizonte)
    estrellas(lz, rng, n_estrellas, 0, horizonte - 20, "d8d4f0")


def camino(lz, x0, x1, y0, xf0, xf1, yf, c):
    """A road narrowing toward the horizon: (x0..x1 at y0) to (xf0..xf1 at yf)."""
    lz.pintar(poli([(x0, y0), (x1, y0), (xf1, yf), (xf0, yf)]), c)


def prologo_4(rng):
    """Night over the plains: Evaristeo, the cuatro on his back and his father's machete at his
    side, stands by the grave where the lantern hangs on the cross; his fire burns low, and the
    road goes off across the savanna under the moon."""
    CANDIL = (175, 225)
    FUEGO = (396, 278, 48, 48)
    lz = Lienzo()
    noche_de_llano(lz, rng, 252, "06081a", "16183a", "343258")
    luna(lz, 540, 70, 22, "e8e4d0", halo_c="3a3c6a", rng=rng)
    nubes(lz, rng, 70, 140, "1e2244", 0.3, 80.0, luz_c="4a4e7e")
    lejos = filas_bajo(cresta(rng, 246, 3))
    lz.pintar(lejos, "1c1a30")
    for x, a in ((470, 40), (500, 52), (600, 46), (630, 34)):
        palma(lz, rng, x, 250, a, "0e0c1c", "2a2a4a")
    saman(lz, rng, 60, 252, 60, 50, "0e0c1c", "2a2a4a")
    suelo = filas_bajo(cresta(rng, 256, 2))
    degradado(lz, [(0, "1e1c30"), (1, "0c0a14")], 252, 360, m=suelo)
    via = poli([(372, 360), (540, 360), (466, 256), (456, 256)])
    lz.tramado(via, "262232", np.clip((_YS - 256) / 60.0, 0, 1) * 0.9 + 0.1)
    for dx in (-30, 30):
        lz.pintar(trazo([(456 + dx * 0.05, 258), (456 + dx * 1.6, 360)], 1) & via, "1c1a28")
    pasto(lz, rng, 0, 640, 262, 360, "0a0a12", 320)
    # the grave: a mound of earth, the cross and the lantern hanging from its arm
    lz.pintar(elip(172, 298, 46, 9), "2a2020")
    lz.pintar(elip(170, 296, 40, 6), "3a2e2a")
    cr = Figura()
    cr.parte(rect(172, 186, 6, 110), "4a3422")
    cr.parte(rect(148, 206, 54, 6), "4a3422")
    cr.pintar(lz, luz=(0, 1), luz_c="ffb060", amb=0.75)
    lz.pintar(trazo([(CANDIL[0], 212), (CANDIL[0], 217)], 1), "1a1210")
    farol = Figura()
    farol.parte(rect(CANDIL[0] - 5, 217, 11, 3), "2a1c14")
    farol.parte(rect(CANDIL[0] - 5, 231, 11, 4), "2a1c14")
    farol.pintar(lz, contorno="0a0806", filo=False)
    lz.pintar(rect(CANDIL[0] - 4, 220, 9, 11), "c88a3a")
    lz.pintar(rect(CANDIL[0] - 5, 220, 1, 11), "2a1c14")
    lz.pintar(rect(CANDIL[0] + 5, 220, 1, 11), "2a1c14")
    # Evaristeo
    f = Figura()
    espalda = Figura()
    cuatro_suelto(espalda, 252, 240, -math.pi / 2 - 0.36, 70)
    espalda.pintar(lz, luz=(-1, -0.2), luz_c="ffb060", amb=0.6)
    persona(f, 262, 300, 112, "de_pie", mira=1, camisa="e8e2d2", pantalon="d0cabc", ojos="1a100a",
            machete=True, poses_extra=dict(codo_d=(0.05, 0.64), mano_d=(0.09, 0.52), codo_a=(-0.05, 0.64), mano_a=(-0.03, 0.52)))
    f.parte(trazo([(250, 200), (274, 232)], 2), P("N"), luz=False)
    f.pintar(lz, luz=(-1, -0.3), luz_c="ffb060", amb=0.62, calor=0.5)
    # his fire, burning low
    fogon(lz, FUEGO[0] + 24, FUEGO[1] + 44, 34, vivo=0.9)
    luz(lz, FUEGO[0] + 24, FUEGO[1] + 30, 90, "ff8a30", 0.5, ry=50)
    luz(lz, CANDIL[0], CANDIL[1] + 20, 170, "ffa850", 0.6, ry=110)
    lz.pintar(rect(CANDIL[0] - 1, 222, 3, 7), "ffd46a")
    candil(lz, *CANDIL)
    return lz


CUADROS["prologo_4"] = prologo_4


# ---------------------------------------------------------------- the ending

def casa_de_teja(lz, rng, x, suelo, w, h, pared="c8b8a0", teja="a4563a", puerta="3a2a20", quemada=0.0, luz_dir=(-0.8, -0.6), luz_c="ffd8a0", amb=1.0):
    """A village house of whitewashed adobe under a tiled roof; `quemada` blackens it."""
    f = Figura()
    f.parte(rect(x, suelo - h, w, h), pared)
    f.parte(poli([(x - 4, suelo - h + 2), (x + w * 0.5, suelo - h - w * 0.22), (x + w + 4, suelo - h + 2)]), teja)
    f.pintar(lz, luz=luz_dir, luz_c=luz_c, amb=amb, calor=0.4)
    techo = poli([(x - 4, suelo - h + 2), (x + w * 0.5, suelo - h - w * 0.22), (x + w + 4, suelo - h + 2)])
    for yy in range(int(suelo - h - w * 0.22), int(suelo - h + 2), 3):
        lz.pintar(techo & rect(x - 4, yy, w + 8, 1), mezcla(teja, "000000", 0.3 * amb if amb < 1 else 0.3))
    lz.pintar(rect(x + w * 0.4, suelo - h * 0.62, w * 0.2, h * 0.62), puerta)
    for vx in (x + w * 0.12, x + w * 0.72):
        lz.pintar(rect(vx, suelo - h * 0.7, w * 0.16, h * 0.28), puerta)
        lz.pintar(rect(vx, suelo - h * 0.7, w * 0.16, 2), mezcla(pared, "000000", 0.4))
    if quemada > 0:
        casa = rect(x, suelo - h, w, h) | techo
        sombrear(lz, casa & (ruido(rng, 7.0, 2) < 0.5 * quemada + 0.2), 0.5 * quemada, "1a1412")


def gallo(lz, x, y, alto, mira=1, luz=(-0.8, -0.6), luz_c="ffd8a0", amb=1.0):
    """A rooster crowing, standing with its feet at (x, y)."""
    d = mira
    s = alto / 40.0

    def p(u, v):
        return (x + d * u * s, y - v * s)

    f = Figura()
    f.parte(cono([p(-2, 0), p(-2, 10)], [2 * s, 2 * s]), "d8a040")
    f.parte(cono([p(3, 0), p(2, 10)], [2 * s, 2 * s]), "d8a040")
    f.parte(suave([p(-16, 30), p(-22, 36), p(-20, 22), p(-14, 12), p(-18, 20)]), "1e3a2c")     # tail
    f.parte(suave([p(-20, 34), p(-12, 30), p(-8, 18), p(-14, 14)]), "2e6a3a")
    f.parte(suave([p(-12, 20), p(-4, 24), p(6, 22), p(10, 16), p(4, 9), p(-6, 9), p(-12, 14)]), "a0341e")  # body
    f.parte(suave([p(2, 22), p(6, 34), p(10, 36), p(12, 30), p(10, 20)]), "d86a28")                        # neck
    f.parte(elip(p(10, 33)[0], p(10, 33)[1], 3.5 * s, 3.2 * s), "d86a28")
    f.parte(poli([p(8, 36), p(10, 40), p(12, 37), p(13, 39), p(14, 35)]), "e03c28")                       # comb
    f.parte(poli([p(13, 34), p(19, 36), p(13, 31)]), "e8c050")                                             # beak, open
    f.parte(poli([p(13, 32), p(18, 30), p(13, 30.5)]), "e8c050")
    f.parte(elip(p(12, 30)[0], p(12, 30)[1], 1.2 * s, 1.5 * s), "e03c28")
    f.parte(suave([p(-8, 20), p(0, 21), p(4, 15), p(-4, 13)]), "7a2418", linea=True)                      # wing
    f.pintar(lz, luz=luz, luz_c=luz_c, amb=amb)
    lz.pixel(*p(11, 34), "140c1c")


def banco(lz, x, y, ancho, c="6b4423", amb=1.0, luz_c="ffd8a0"):
    """A plain wooden bench, its seat's top at y."""
    f = Figura()
    for dx in (4, ancho - 8):
        f.parte(rect(x + dx, y, 4, 20), mezcla(c, "000000", 0.2))
    f.parte(rect(x, y, ancho, 5), c)
    f.parte(rect(x + 2, y - 18, ancho - 4, 4), c)
    for dx in (6, ancho - 10):
        f.parte(rect(x + dx, y - 18, 3, 18), mezcla(c, "000000", 0.15))
    f.pintar(lz, luz=(0.6, -0.8), luz_c=luz_c, amb=amb)


def final_1(rng):
    """Dawn in the plaza: the rooster crows on a rooftop, the sun comes up between the houses,
    the Devil's cloak and hat lie smoking on the ground where he came apart, and Evaristeo stands
    alone with the cuatro, by the bench where his father used to sit."""
    SOL = (480, 130)
    GALLO = (100, 30, 60, 60)
    RESTOS = (376, 296, 68, 44)
    BRILLO = (400, 333)
    lz = Lienzo()
    degradado(lz, [(0, "2a3a6a"), (0.45, "6a6a8a"), (0.75, "d89a6a"), (1, "f8d08a")], 0, 150)
    nubes(lz, rng, 20, 110, "9a7e98", 0.5, 70.0, luz_c="f8c898")
    halo(lz, SOL[0], SOL[1], 110, "ffb060", 0.5, 4)
    lz.pintar(elip(SOL[0], SOL[1], 16, 16), "ffe8a8")
    lz.pintar(elip(SOL[0], SOL[1], 12, 12), "fff6d8")
    # the far houses, the church and the near house with the rooster
    casa_de_teja(lz, rng, 300, 172, 80, 40, pared="b0a090", teja="8a4a34", amb=0.85)
    casa_de_teja(lz, rng, 400, 168, 56, 36, pared="a89888", teja="844430", amb=0.8, quemada=0.8)
    casa_de_teja(lz, rng, 500, 170, 90, 42, pared="b4a494", teja="8a4a34", amb=0.85, quemada=0.5)
    casa_de_teja(lz, rng, 590, 176, 70, 50, pared="a89888", teja="844430", amb=0.8)
    iglesia(lz, rng, 196, 176, 1.5, pared="d8ccb8", techo="9a5036", sombra="a89a88", ventana="3a2a24")
    casa_de_teja(lz, rng, -10, 200, 168, 100, pared="d0c2aa", teja="a4563a", amb=0.95)
    gallo(lz, GALLO[0] + 30, GALLO[1] + 58, 44, mira=1, luz=(0.8, -0.6), luz_c="ffd090")
    # the plaza floor, lit by the dawn
    suelo = _YS >= 176
    suelo &= ~(rect(-10, 100, 172, 100))
    degradado(lz, [(0, "b09a80"), (0.4, "a08a70"), (1, "8a7460")], 176, 360, m=suelo)
    for _ in range(700):
        x, y = rng.uniform(0, W), rng.uniform(205, H)
        if not (RESTOS[0] - 4 < x < RESTOS[0] + RESTOS[2] + 4 and RESTOS[1] - 6 < y < RESTOS[1] + RESTOS[3] + 2):
            lz.pixel(x, y, "9a8468" if rng.random() < 0.7 else "bca88c")
    lz.pintar(rect(0, 200, 160, 2), "7a6450")
    # the bench, its far end empty and still warm
    banco(lz, 316, 236, 84, amb=0.9)
    halo(lz, 380, 230, 18, "ffb060", 0.35, 3)
    # Evaristeo, singing
    f = Figura()
    persona(f, 258, 284, 124, "tocando", mira=1, camisa="f0ece0", pantalon="d8d2c4", ojos="1a100a", cuatro=True,
            poses_extra=dict(mano_a=(0.16, 0.66), codo_a=(0.09, 0.64)))
    f.pintar(lz, luz=(0.8, -0.6), luz_c="ffd090", amb=0.95)
    # what is left of the Devil: the black cape and hat, a gold button
    restos = Figura()
    restos.parte(suave([(386, 334), (390, 320), (400, 312), (414, 310), (428, 316), (434, 326), (432, 335)]), "1c1418")
    restos.parte(suave([(396, 332), (404, 322), (418, 320), (426, 330)]), "4a1418")
    restos.parte(elip(424, 310, 12, 3), "120e12")
    restos.parte(suave([(417, 309), (419, 302), (426, 301), (431, 304), (431, 309)]), "120e12")
    restos.pintar(lz, luz=(0.8, -0.6), luz_c="6a4040", amb=1.0, calor=0.2, contorno="0c080a", filo=False)
    lz.pintar(rect(BRILLO[0] - 1, BRILLO[1] - 1, 3, 3), "c89a40")
    lz.pixel(*BRILLO, "fff0b0")
    return lz


CUADROS["final_1"] = final_1


def final_2(rng):
    """Sunrise over the plains on the way home: the river is calm, the forest and the far town
    wake, Evaristeo walks home playing, an old storyteller tells the children of the spectres,
    and on the porch of the hato the cuatro hangs where the song still sounds."""
    SOL = (480, 120)
    NOTAS_CAMINO = (95, 225)
    NOTAS_PORCHE = (590, 262)
    lz = Lienzo()
    degradado(lz, [(0, "3a5a9a"), (0.5, "8a9ab8"), (0.8, "f0c08a"), (1, "f8dca0")], 0, 176)
    nubes(lz, rng, 20, 100, "c0aec0", 0.45, 80.0, luz_c="fff0d8")
    halo(lz, SOL[0], SOL[1], 130, "ffc070", 0.5, 4)
    lz.pintar(elip(SOL[0], SOL[1], 14, 14), "fff0c0")
    lz.pintar(elip(SOL[0], SOL[1], 10, 10), "fffae8")
    # the forest far to the left, the town far to the right
    monte = filas_bajo(cresta(rng, 158, 10, (3, 5, 9, 17, 31)) + np.clip((_XS[0] - 260) / 2.0, 0, 60))
    lz.pintar(monte, "5a7a6a")
    lejos = filas_bajo(cresta(rng, 172, 2))
    lz.pintar(lejos, "8a9a8a")
    for x in (318, 336, 350, 372, 396):
        lz.pintar(rect(x, 160 - (x % 5), 14, 14), "9aa098")
        lz.pintar(poli([(x - 1, 161 - (x % 5)), (x + 7, 155 - (x % 5)), (x + 15, 161 - (x % 5))]), "a07868")
    lz.pintar(rect(356, 140, 8, 34), "a8aca4")
    lz.pintar(poli([(355, 141), (360, 132), (365, 141)]), "a07868")
    # the plain, the river at the left
    suelo = filas_bajo(cresta(rng, 176, 2))
    degradado(lz, [(0, "a8a060"), (0.4, "8a8a48"), (1, "5a6a34")], 172, 360, m=suelo)
    rio = poli(curva([(-10, 196), (60, 190), (150, 192), (214, 200), (190, 214), (100, 224), (-10, 232)]))
    lz.pintar(rio & suelo, "7aa0b8")
    lz.pintar(rio & suelo & (_YS % 5 == 0) & (UMBRAL < 0.4), "c8dce0")
    lz.pintar(rio & suelo & ~mover(rio, 0, -2), "4a6a58")
    pasto(lz, rng, 0, 640, 190, 360, "4a5a2c", 420, (3, 7))
    for x in range(0, 220, 7):
        y = 228 - 30 * (x / 220.0) + 4 * math.sin(x)
        lz.pintar(trazo([(x, y), (x + 2, y - 9)], 1), "3a5a30")
    for x, a in ((230, 60), (258, 74), (440, 50)):
        palma(lz, rng, x, 186, a, "3a4a2a", "7a8a5a")
    saman(lz, rng, 180, 190, 60, 54, "3a5230", "6a8a4a")
    # the hato at the right, its porch and the cuatro hanging on the post
    casa = Figura()
    casa.parte(rect(500, 196, 150, 96), "d8c8a8")
    casa.parte(rect(530, 226, 30, 66), "5a3a24")
    casa.pintar(lz, luz=(-0.9, -0.4), luz_c="ffe0a0", amb=1.0)
    techo = poli([(486, 204), (520, 150), (660, 150), (660, 204)])
    techo_de_palma(lz, rng, techo, "9a7a4a", "6a5030", "c8a870", filas=11)
    lz.pintar(rect(574, 204, 6, 90), "5a3a24")
    lz.pintar(rect(574, 204, 2, 90), "8a6038")
    c4 = Figura()
    lz.pintar(trazo([(577, 230), (586, 240)], 1), "3a2a1c")
    cuatro_suelto(c4, 591, 290, -math.pi / 2 - 0.12, 56)
    c4.pintar(lz, luz=(-0.9, -0.4), luz_c="ffe0a0", amb=0.9)
    banco(lz, 600, 274, 40, amb=0.9)
    # Evaristeo walking home, playing
    f = Figura()
    persona(f, 92, 296, 110, "andando", mira=1, camisa="f4f0e4", pantalon="dcd6c8", ojos="1a100a", cuatro=True,
            poses_extra=dict(codo_d=(0.02, 0.6), mano_d=(0.03, 0.585), codo_a=(0.09, 0.66), mano_a=(0.17, 0.7)))
    f.pintar(lz, luz=(0.9, -0.4), luz_c="ffe0a0", amb=1.0)
    # the storyteller on his stool, two children sitting on the ground before him
    v = Figura()
    v.parte(rect(268, 272, 22, 5), P("n"))
    v.parte(rect(270, 276, 3, 24), P("N"))
    v.parte(rect(285, 276, 3, 24), P("N"))
    persona(v, 276, 300, 100, "sentado", mira=1, camisa="c8b48a", pantalon="8a7a60", ojos="1a100a", bigote=True,
            pelo="e8e4dc", alza=0.06, poses_extra=dict(codo_a=(0.16, 0.6), mano_a=(0.22, 0.72), codo_d=(0.08, 0.45), mano_d=(0.16, 0.45)))
    v.pintar(lz, luz=(0.9, -0.4), luz_c="ffe0a0", amb=0.95)
    for x, cam, pel in ((338, "e06a4a", "2a1a12"), (360, "6a9ad0", "3a2418")):
        n = Figura()
        n.parte(suave([(x - 8, 300), (x - 6, 284), (x, 278), (x + 6, 284), (x + 8, 300)]), cam)
        n.parte(elip(x - 1, 272, 6, 6), P("c"))
        n.parte(suave([(x - 7, 270), (x - 1, 265), (x + 5, 268), (x + 4, 272), (x - 6, 274)]), pel)
        n.pintar(lz, luz=(0.9, -0.4), luz_c="ffe0a0", amb=0.95)
    return lz


CUADROS["final_2"] = final_2


# ---------------------------------------------------------------- game over

def gameover(rng):
    """The night closes: a red moon over the plains, the hero's hat and bloodied machete left by a
    dying fire, and far off on the ridge the spectre that won, its two red eyes watching."""
    HALO = (412, 68)
    HUMO = (162, 262)
    GOTA = (110, 285)
    OJOS = ((510, 128), (514, 128))
    lz = Lienzo()
    degradado(lz, [(0, "0a040a"), (0.5, "240a14"), (1, "4a1a20")], 0, 160)
    estrellas(lz, rng, 70, 0, 130, "c8a0a8")
    halo(lz, HALO[0], HALO[1], 110, "8a1a1a", 0.45, 4)
    luna(lz, HALO[0], HALO[1], 24, "d84a30", sombra="8a1c18", rng=rng)
    nubes(lz, rng, 80, 120, "240c16", 0.3, 60.0, luz_c="6a1c22")
    cerro = filas_bajo(cresta(rng, 150, 4) - 20 * np.exp(-((_XS[0] - 512) / 60.0) ** 2))
    lz.pintar(cerro, "1a0a10")
    lz.pintar(cerro & ~mover(cerro, 0, 1), "4a1a20")
    # the spectre on the ridge
    e = Figura()
    e.parte(poli([(505, 152), (519, 152), (516, 134), (508, 134)]), "08040a")
    e.parte(elip(512, 129, 5, 5), "08040a")
    e.parte(elip(512, 125, 10, 2), "08040a")
    e.parte(suave([(507, 125), (508, 118), (512, 116), (516, 118), (517, 125)]), "08040a")
    e.pintar(lz, luz=(-0.5, -1), luz_c="c03020", amb=1.0, contorno=None)
    for x, y in OJOS:
        lz.pintar(rect(x - 1, y, 2, 1), "ff3a1e")
        lz.pixel(x, y, "ff5a30")
    suelo = filas_bajo(cresta(rng, 168, 3))
    degradado(lz, [(0, "26121a"), (1, "0e060a")], 160, 360, m=suelo)
    for x, a in ((60, 46), (250, 36), (620, 50)):
        palma(lz, rng, x, 172, a, "0e060a", "3a1418")
    pasto(lz, rng, 0, 640, 180, 360, "080306", 380, (3, 7))
    lz.tramado(suelo & (_YS < 200), "3a1418", np.clip((200 - _YS) / 40.0, 0, 1) * 0.6)
    arbol_seco(lz, rng, 560, 186, 120, "0a0408", 4)
    cerca(lz, 300, 520, 196, "0c0508", 30, 14)
    # the dying fire, smoking, one ember left
    fogon(lz, HUMO[0], HUMO[1] + 8, 30, vivo=0)
    lz.pintar(rect(HUMO[0] - 2, HUMO[1] + 1, 5, 2), "5a2a1a")
    lz.pixel(HUMO[0], HUMO[1] + 2, "ff8a30")
    luz(lz, HUMO[0], HUMO[1], 40, "ff6a20", 0.35)
    # the hat on the ground and the machete across a stone, blood running off its tip
    sombrero_suelo(lz, 232, 300, 44, amb=0.55, luz=(0.5, -1), luz_c="e06040")
    piedra = Figura()
    piedra.parte(suave([(60, 300), (68, 284), (88, 280), (100, 288), (98, 300)]), P("O"))
    piedra.pintar(lz, luz=(0.5, -1), luz_c="e06040", amb=0.45)
    m = Figura()
    m.parte(poli([(GOTA[0] + 1, GOTA[1] + 1), (GOTA[0] - 6, GOTA[1] - 5), (44, 279), (40, 284), (GOTA[0] - 4, GOTA[1])]), P("s"))
    m.parte(cono([(40, 281), (24, 277)], [5, 5]), P("N"))
    m.pintar(lz, luz=(0.5, -1), luz_c="ff7050", amb=0.75)
    lz.pintar(poli([(GOTA[0] + 1, GOTA[1] + 1), (GOTA[0] - 6, GOTA[1] - 5), (GOTA[0] - 14, GOTA[1] - 7), (GOTA[0] - 4, GOTA[1])]), "8c1c1c")
    lz.pixel(*GOTA, "b02028")
    lz.pintar(elip(GOTA[0], 296, 5, 1), "4a0c12")
    c4 = Figura()
    cuatro_suelto(c4, 296, 306, -0.2, 60)
    c4.parte(cono([(350, 294), (370, 304)], [3, 2]), P("N"))
    c4.pintar(lz, luz=(0.5, -1), luz_c="e06040", amb=0.45)
    primer_plano(lz, rng, "050204", 326, (8, 40), 180, c_luz="2a0c12")
    return lz


CUADROS["gameover"] = gameover


# ---------------------------------------------------------------- the title menu

def titulo(rng):
    """A night on the plains behind the logo and the menu: the moon over the palms at the right,
    Evaristeo with his cuatro on a rise at the left, the hato's lit window far off, and on the
    horizon a rider whose eyes burn. The middle is open sky and plain, for the menu panel."""
    lz = Lienzo()
    noche_de_llano(lz, rng, 262, "05061a", "141a3c", "3a3a62", 180)
    luna(lz, 560, 78, 20, "ece6d0", halo_c="343a70", rng=rng)
    lejos = filas_bajo(cresta(rng, 256, 3))
    lz.pintar(lejos, "1a1a34")
    # the hato far off at the right, its window lit
    lz.pintar(rect(560, 238, 40, 18), "14142a")
    lz.pintar(poli([(554, 240), (580, 226), (606, 240)]), "101024")
    lz.pintar(rect(568, 244, 5, 5), "f8c060")
    halo(lz, 570, 246, 16, "c08040", 0.4, 3)
    for x, a in ((476, 50), (528, 70), (616, 58), (636, 76)):
        palma(lz, rng, x, 258, a, "0a0a18", "24264a")
    # the rider on the horizon
    j = Figura()
    caballo(j, 500, 256, 20, mira=-1, color="06060c", crin="06060c", casco="06060c")
    j.parte(cono([(502, 240), (500, 228)], [5, 4]), "06060c")
    j.parte(elip(500, 226, 2, 2), "06060c")
    j.parte(elip(500, 224, 5, 1), "06060c")
    j.pintar(lz, contorno=None, filo=False)
    lz.pixel(498, 226, "ff3a1e")
    lz.pixel(500, 226, "ff3a1e")
    suelo = filas_bajo(cresta(rng, 262, 2))
    degradado(lz, [(0, "1c1c34"), (1, "08080e")], 258, 360, m=suelo)
    cerca(lz, 250, 640, 272, "0a0a14", 28, 14)
    pasto(lz, rng, 0, 640, 266, 360, "06060c", 300)
    # Evaristeo on the rise at the left
    loma = filas_bajo(np.where(_XS[0] < 200, 300 - 30 * np.cos(np.clip((_XS[0] - 90) / 120.0, -1.5, 1.5)) , 400))
    lz.pintar(loma, "0c0c16")
    lz.pintar(loma & ~mover(loma, 0, 1), "2a2c4a")
    f = Figura()
    persona(f, 92, 271, 96, "tocando", mira=1, camisa="d8d4c8", pantalon="b8b4a8", ojos="1a100a", cuatro=True)
    f.pintar(lz, luz=(1, -0.5), luz_c="b8c0f0", amb=0.6, calor=0.5)
    primer_plano(lz, rng, "04040a", 334, (6, 26), 140, c_luz="1e2036")
    return lz


CUADROS["titulo"] = titulo


# ---------------------------------------------------------------- the legends' vignettes

def noche_de_luna(lz, rng, horizonte, arriba, medio, abajo, luna_en=None, luna_c="e8e4d0", halo_c="343a70"):
    noche_de_llano(lz, rng, horizonte, arriba, medio, abajo)
    if luna_en is not None:
        luna(lz, luna_en[0], luna_en[1], luna_en[2], luna_c, halo_c=halo_c, rng=rng)


def agua(lz, rng, m, c, brillo, n=80):
    lz.pintar(m, c)
    for _ in range(n):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        if m[int(y), int(x)]:
            lz.pintar(rect(x, y, rng.uniform(4, 16), 1) & m, brillo)


def leyenda_01(rng):
    """The headless rider gallops across the flooded esteros under the moon, his red cape flying,
    his own head held high in his hand with its eyes alight."""
    lz = Lienzo()
    noche_de_luna(lz, rng, 232, "060a1e", "18244a", "3a4a70", (520, 64, 20))
    lejos = filas_bajo(cresta(rng, 228, 3))
    lz.pintar(lejos, "141c34")
    for x, a in ((60, 40), (90, 54), (430, 44), (600, 60)):
        palma(lz, rng, x, 232, a, "0a0e1e", "28345a")
    estero = _YS >= 236
    agua(lz, rng, estero, "1a2848", "4a6090", 140)
    for y in range(238, 300, 4):
        lz.pintar(rect(520 + rng.uniform(-6, 2), y, rng.uniform(5, 14), 1), "a0a8c8")
    pasto(lz, rng, 0, 640, 240, 360, "0c1424", 160, (4, 10))
    f = Figura()
    caballo(f, 250, 334, 88, mira=1, color="1e2a4a", crin="0a0e1c", galope=True)
    capa = suave([(206, 196), (228, 190), (248, 200), (256, 236), (240, 258), (200, 250), (170, 236), (150, 214), (180, 212)])
    f.parte(capa, P("r"))
    f.parte(cono([(240, 244), (262, 262), (266, 284)], [12, 9, 7]), "2a1a14")
    f.parte(rect(228, 186, 14, 10), "6a1a1a")
    f.parte(cono([(244, 204), (266, 186), (278, 168)], [8, 7, 6]), P("R"), linea=True)
    f.parte(elip(282, 160, 10, 10), P("e"))
    f.parte(elip(282, 151, 14, 3), P("N"))
    f.parte(suave([(274, 151), (276, 140), (283, 137), (290, 141), (291, 151)]), P("N"))
    f.pintar(lz, luz=(0.8, -0.6), luz_c="c0c8f0", amb=0.8, calor=0.4)
    for x in (279, 286):
        lz.pintar(rect(x - 1, 159, 3, 2), "ff9a2e")
    lz.pintar(rect(279, 165, 7, 1), "3a1a14")
    # the splashes under the hooves
    for x, y in ((196, 330), (300, 330), (330, 318), (160, 324)):
        for k in range(6):
            lz.pixel(x + rng.uniform(-8, 8), y - rng.uniform(0, 10), "b0c0e0")
    return lz


def leyenda_02(rng):
    """The fireball rolls over the savanna at night, setting the grass aglow; a traveller runs."""
    BOLA = (300, 235)
    lz = Lienzo()
    noche_de_luna(lz, rng, 250, "08040e", "1e1028", "3a1e34")
    lejos = filas_bajo(cresta(rng, 246, 3))
    lz.pintar(lejos, "1e1222")
    for x, a in ((70, 56), (520, 50), (560, 64), (610, 44)):
        palma(lz, rng, x, 250, a, "0e0812", "3a1a20")
    suelo = filas_bajo(cresta(rng, 252, 2))
    degradado(lz, [(0, "24141c"), (1, "0c060a")], 250, 360, m=suelo)
    pasto(lz, rng, 0, 640, 256, 360, "0a0408", 320, (3, 8))
    luz(lz, BOLA[0], BOLA[1] + 50, 220, "ff7a20", 1.0, ry=110)
    # the trail of fire behind it
    for k in range(10):
        x = BOLA[0] + 30 + k * 14
        r = 20 - k * 1.8
        lz.pintar(elip(x, BOLA[1] + k * 2, r, r * 0.7), mezcla("e03c28", "3a1018", k / 10))
    halo(lz, BOLA[0], BOLA[1], 120, "ff8a30", 0.6, 5)
    for r, c in ((36, "c8301c"), (30, "ff6a20"), (22, "ffa040"), (13, "ffe070"), (6, "fff6c8")):
        lz.pintar(elip(BOLA[0], BOLA[1], r, r), c)
    for k in range(12):
        a = k / 12 * 2 * math.pi
        lz.pintar(poli([(BOLA[0] + math.cos(a) * 30, BOLA[1] + math.sin(a) * 30),
                        (BOLA[0] + math.cos(a + 0.2) * 48, BOLA[1] + math.sin(a + 0.2) * 44 - 8),
                        (BOLA[0] + math.cos(a + 0.45) * 30, BOLA[1] + math.sin(a + 0.45) * 30)]), "ff7a20")
    for s_ in (-1, 1):
        lz.pintar(poli([(BOLA[0] + s_ * 3, BOLA[1] - 6), (BOLA[0] + s_ * 13, BOLA[1] - 10), (BOLA[0] + s_ * 11, BOLA[1] - 2), (BOLA[0] + s_ * 4, BOLA[1] - 1)]), "6a0c08")
    lz.pintar(poli([(BOLA[0] - 10, BOLA[1] + 7), (BOLA[0] - 5, BOLA[1] + 5), (BOLA[0] - 2, BOLA[1] + 9), (BOLA[0] + 2, BOLA[1] + 5),
                    (BOLA[0] + 6, BOLA[1] + 9), (BOLA[0] + 10, BOLA[1] + 6), (BOLA[0] + 6, BOLA[1] + 14), (BOLA[0] - 6, BOLA[1] + 14)]), "6a0c08")
    f = Figura()
    persona(f, 120, 322, 70, "andando", mira=-1, camisa="c8c0b0", pantalon="8a8070", ojos="1a100a")
    f.pintar(lz, luz=(1, -0.3), luz_c="ff9a40", amb=0.55, calor=0.7)
    return lz


def leyenda_03(rng):
    """Deep in the night forest the lost axeman strikes at a great trunk, condemned to cut wood
    for ever; chips fly and his eyes glow green."""
    lz = Lienzo()
    degradado(lz, [(0, "040a08"), (1, "0e1e16")], 0, 360)
    for k, (c, y) in enumerate((("0e1c16", 230), ("0a1610", 260), ("08120c", 290))):
        for _ in range(10):
            x = rng.uniform(-20, 660)
            lz.pintar(cono([(x, 380), (x + rng.uniform(-6, 6), -10)], [18 - k * 3, 12 - k * 2]), c)
    copa = np.zeros((H, W), dtype=bool)
    for _ in range(40):
        copa |= elip(rng.uniform(-20, 660), rng.uniform(-10, 50), rng.uniform(30, 70), rng.uniform(14, 30))
    lz.pintar(copa, "06100c")
    lz.pintar(copa & ~mover(copa, 0, -1) & (UMBRAL < 0.5), "1a3024")
    # moonlight falling in shafts through a gap in the canopy onto the clearing
    for x0, ancho in ((200, 26), (250, 16), (300, 22)):
        haz = poli([(x0 + 60, 0), (x0 + 60 + ancho, 0), (x0 + ancho * 1.8, 336), (x0 - ancho * 0.4, 336)])
        lz.tramado(haz, "9ad0a8", np.clip(0.12 + _YS / 2400.0, 0, 0.3))
    niebla = (_YS > 250) & (_YS < 320)
    lz.tramado(niebla, "3a5a4a", np.clip(1 - np.abs(_YS - 285) / 35.0, 0, 1) * 0.5)
    suelo = _YS > 318
    lz.pintar(suelo, "10180e")
    pasto(lz, rng, 0, 640, 318, 360, "1e2e1a", 200)
    # the great tree, cut into
    tronco = Figura()
    tronco.parte(cono([(380, 360), (372, 200), (368, -10)], [70, 54, 46]), "3a2a1c")
    tronco.pintar(lz, luz=(-1, -0.2), luz_c="9ae080", amb=0.6)
    lz.pintar(poli([(340, 246), (366, 236), (366, 258)]), "c8a070")
    lz.pintar(poli([(344, 247), (362, 240), (362, 254)]), "a07848")
    f = Figura()
    persona(f, 270, 336, 138, "de_pie", mira=1, camisa="8a4a30", pantalon="5a4a3a", ojos="9be05a", sombrero="paja",
            poses_extra=dict(codo_d=(0.02, 0.9), mano_d=(-0.04, 1.02), codo_a=(0.1, 0.9), mano_a=(0.04, 1.0),
                             rodilla_d=(0.06, 0.28), tobillo_d=(0.1, 0.03)))
    f.parte(cono([(262, 196), (252, 152)], [4, 4]), P("n"))
    f.parte(poli([(244, 146), (262, 142), (262, 156), (246, 160)]), P("s"))
    f.pintar(lz, luz=(1, -0.4), luz_c="9ae080", amb=0.7, calor=0.4)
    for x, y in ((330, 230), (322, 244), (340, 222)):
        lz.pintar(rect(x, y, 3, 2), "c8a070")
    return lz


def leyenda_04(rng):
    """The Trinidad cart rolls down the empty street at midnight with no oxen to pull it, its
    lantern swinging; behind a window, someone dares to look."""
    FAROL = (375, 215)
    lz = Lienzo()
    degradado(lz, [(0, "080610"), (1, "22182a")], 0, 200)
    estrellas(lz, rng, 60, 0, 150, "c8c0d8")
    for x, w, h in ((0, 110, 120), (110, 90, 100), (480, 90, 110), (570, 80, 130)):
        casa_de_teja(lz, rng, x, 270, w, h, pared="4a4250", teja="3a2430", puerta="120e16", amb=0.8, luz_c="c0e090")
    lz.pintar(rect(138, 200, 14, 20), "e8c060")
    lz.pintar(elip(145, 208, 3, 3), P("c"))
    suelo = _YS >= 270
    degradado(lz, [(0, "2a2430"), (1, "100c14")], 270, 360, m=suelo)
    for y in range(276, 360, 10):
        lz.pintar(rect(0, y, W, 1), "1e1a24")
    c = Figura()
    c.parte(rect(276, 250, 200, 40), P("N"))
    c.parte(poli([(282, 250), (470, 250), (460, 222), (290, 226)]), "2a2230")
    for bx in range(286, 470, 22):
        c.parte(rect(bx, 228, 4, 24), P("n"))
    c.parte(cono([(276, 286), (220, 300)], [6, 5]), P("n"))
    c.parte(rect(FAROL[0] - 2, 188, 4, 36), "2a1c14")
    c.pintar(lz, luz=(0, -1), luz_c="c8f080", amb=0.7)
    for wx in (316, 436):
        r = Figura()
        r.parte(elip(wx, 304, 30, 30), P("n"))
        r.pintar(lz, luz=(0, -1), luz_c="c8f080", amb=0.7)
        lz.pintar(elip(wx, 304, 24, 24), "1a1416")
        for k in range(8):
            a = k / 8 * math.pi
            lz.pintar(trazo([(wx - math.cos(a) * 24, 304 - math.sin(a) * 24), (wx + math.cos(a) * 24, 304 + math.sin(a) * 24)], 2), P("N"))
        lz.pintar(elip(wx, 304, 5, 5), "3a2a1c")
    luz(lz, FAROL[0], FAROL[1], 200, "c8f080", 0.5, ry=140)
    halo(lz, FAROL[0], FAROL[1], 60, "a0e070", 0.5, 4)
    lz.pintar(rect(FAROL[0] - 6, FAROL[1] - 8, 12, 16), "2a1c14")
    lz.pintar(rect(FAROL[0] - 4, FAROL[1] - 6, 8, 12), "c8f080")
    lz.pintar(rect(FAROL[0] - 1, FAROL[1] - 3, 3, 6), "f0ffd0")
    return lz


def leyenda_05(rng):
    """By the river at night the weeping woman drifts over the water in her white dress, her face
    in her hands, her long hair black against the moon's reflection."""
    lz = Lienzo()
    noche_de_luna(lz, rng, 210, "040818", "101c40", "2a3a6a", (300, 70, 24), halo_c="2a3a70")
    orilla = filas_bajo(cresta(rng, 206, 6))
    lz.pintar(orilla, "0a1024")
    for k in range(5):
        sauce(lz, rng, 40 + k * 140 + rng.uniform(-20, 20), 212, rng.uniform(60, 80), "080c1c", "1e2a4e")
    rio = _YS >= 214
    agua(lz, rng, rio, "101c3c", "3a5080", 160)
    for y in range(216, 360, 5):
        lz.pintar(rect(300 + rng.uniform(-8, 8), y, rng.uniform(8, 22), 1), "b0bce0")
    halo(lz, 290, 270, 90, "4a5a98", 0.4, 3)
    f = Figura()
    mujer_de_blanco(f, 290, 336, 128, "cara", vuelo=10)
    f.pintar(lz, luz=(0.2, -1), luz_c="b8c8f0", amb=0.85, calor=0.5)
    lz.tramado(elip(290, 336, 70, 18), "2a3a6a", np.clip(1 - distancia(290, 336, 70, 18), 0, 1) * 0.9)
    for k in range(6):
        lz.pixel(286 + rng.uniform(-4, 8), 218 + k * 3, "c8e0ff")
    return lz


def leyenda_06(rng):
    """In the corral at night Juan Machete stands before the huge black bull the Devil gave him,
    its eyes like coals; his machete shines."""
    lz = Lienzo()
    noche_de_luna(lz, rng, 250, "0a0408", "24101a", "4a2428", (110, 60, 18), luna_c="e8d8c0", halo_c="4a2a30")
    lejos = filas_bajo(cresta(rng, 246, 3))
    lz.pintar(lejos, "1e0e14")
    suelo = filas_bajo(cresta(rng, 250, 2))
    degradado(lz, [(0, "2a1a18"), (1, "0e0808")], 248, 360, m=suelo)
    for x in range(0, 640, 46):
        lz.pintar(rect(x, 220, 6, 60), "1a0e0c")
    for y in (232, 250):
        lz.pintar(rect(0, y, 640, 4), "1a0e0c")
    t = Figura()
    s = 1.9
    cuerpo = suave([(370, 196), (400, 168), (440, 176), (520, 188), (560, 206), (556, 250), (520, 268), (430, 276), (390, 278), (372, 252)])
    for lx in (392, 420, 520, 546):
        t.parte(cono([(lx, 250), (lx + 2, 290), (lx, 318)], [18, 12, 10]), "141014")
    t.parte(cuerpo, "1a161a")
    t.parte(suave([(380, 190), (372, 180), (340, 196), (330, 226), (346, 244), (370, 240)]), "1a161a")
    t.parte(poli([(362, 186), (352, 160), (372, 176)]), P("e"))
    t.parte(poli([(346, 192), (318, 176), (340, 198)]), P("e"))
    t.parte(cono([(556, 206), (570, 240), (566, 276)], [5, 3, 2]), "141014")
    t.pintar(lz, luz=(-0.6, -0.8), luz_c="e0a080", amb=1.0, calor=0.5, contorno="060406")
    for x, y in ((342, 206), (356, 204)):
        ojo_rojo(lz, x, y, 3)
    f = Figura()
    persona(f, 262, 330, 124, "de_pie", mira=1, camisa=P("r"), pantalon="3a2a20", ojos="1a100a", sombrero="negro",
            bigote=True, machete=True, poses_extra=dict(codo_d=(0.06, 0.62), mano_d=(0.12, 0.52)))
    f.pintar(lz, luz=(-0.6, -0.8), luz_c="e0b090", amb=0.8)
    lz.pintar(trazo([(278, 268), (286, 290)], 1), "ffffff")
    return lz


def leyenda_07(rng):
    """On a lonely road at night La Sayona waits in her white dress by a roadside cross, her long
    hair falling over her face."""
    lz = Lienzo()
    noche_de_luna(lz, rng, 244, "06040c", "1a1424", "3a2e3e", (480, 56, 18), luna_c="ece8e0", halo_c="3a3448")
    lejos = filas_bajo(cresta(rng, 240, 10, (2, 3, 5)))
    lz.pintar(lejos, "1a1420")
    suelo = filas_bajo(cresta(rng, 248, 2))
    degradado(lz, [(0, "221a26"), (1, "0a080c")], 244, 360, m=suelo)
    camino(lz, 130, 360, 360, 300, 320, 248, "3a3038")
    arbol_seco(lz, rng, 460, 250, 150, "0a080c", 4)
    arbol_seco(lz, rng, 60, 256, 110, "0a080c", 3)
    cr = cruz(lz, 380, 300, 46, "5a4a3a")
    cr.pintar(lz, luz=(0.6, -0.8), luz_c="d8d0e0", amb=0.7)
    f = Figura()
    cara = mujer_de_blanco(f, 240, 350, 150, "abajo", vuelo=4)
    f.pintar(lz, luz=(0.6, -0.8), luz_c="d8d0e0", amb=0.85)
    for dx in (-4, 3):
        lz.pintar(rect(cara["cara"][0] + dx, cara["cara"][1] - 1, 2, 2), "ff3a1e")
    return lz


def leyenda_08(rng):
    """At night by the cathedral the dwarf has grown into a giant taller than the houses, his
    cigar glowing beside the bell tower; a late walker stops, small below him."""
    lz = Lienzo()
    degradado(lz, [(0, "060818"), (0.7, "161c3a"), (1, "2a2e50")], 0, 290)
    estrellas(lz, rng, 100, 0, 200, "c8ccf0")
    iglesia(lz, rng, 360, 290, 2.6, pared="5a5a70", techo="3a2c3a", sombra="44445a", ventana="e0b860")
    for x, w, h in ((0, 90, 70), (90, 80, 60), (560, 80, 64)):
        casa_de_teja(lz, rng, x, 292, w, h, pared="3e3e52", teja="2e2430", puerta="0e0c14", amb=0.8)
    suelo = _YS >= 290
    degradado(lz, [(0, "2e2c3c"), (1, "121018")], 290, 360, m=suelo)
    g = Figura()
    persona(g, 470, 344, 236, "de_pie", mira=-1, camisa="5a2418", pantalon="3a2a20", ojos="ff8a30", sombrero="negro",
            bigote=True, ancho=1.35, poses_extra=dict(codo_a=(0.08, 0.7), mano_a=(0.04, 0.8)))
    g.pintar(lz, luz=(-0.8, -0.5), luz_c="e0b860", amb=0.75, contorno="060408")
    lz.pintar(cono([(458, 140), (446, 142)], [3, 3]), "3a2418")
    lz.pintar(rect(443, 140, 3, 3), "ff8a30")
    lz.pixel(444, 141, "ffe070")
    halo(lz, 444, 141, 14, "ff8a30", 0.5, 3)
    f = Figura()
    persona(f, 150, 330, 58, "de_pie", mira=1, camisa="a8a098", pantalon="5a5450", ojos="1a100a")
    f.pintar(lz, luz=(1, -0.5), luz_c="e0b860", amb=0.7)
    return lz


def leyenda_09(rng):
    """El Silbón, thin as a rake under his wide hat, has set his sack of bones down by a ranch house
    at night and reaches into it to count them; the sack is the vignette's point, so he stands
    low enough that the reader's close framing on it shows him whole."""
    SACO = (270, 305)
    lz = Lienzo()
    noche_de_luna(lz, rng, 252, "04060c", "141c28", "2e3844", (120, 70, 18), luna_c="e8ecd8", halo_c="2a3444")
    lejos = filas_bajo(cresta(rng, 248, 3))
    lz.pintar(lejos, "121a22")
    for x, a in ((40, 56), (560, 66), (610, 50)):
        palma(lz, rng, x, 252, a, "080c12", "24303c")
    suelo = filas_bajo(cresta(rng, 254, 2))
    degradado(lz, [(0, "1c2220"), (1, "0a0c0c")], 252, 360, m=suelo)
    casa = Figura()
    casa.parte(rect(440, 220, 110, 74), "4a4a44")
    casa.parte(rect(470, 250, 22, 44), "1a1a18")
    casa.pintar(lz, luz=(-0.8, -0.6), luz_c="d0d8c0", amb=0.8)
    techo_de_palma(lz, rng, poli([(428, 226), (460, 186), (530, 186), (562, 226)]), "3a3628", "24221a", "5a5440", filas=8)
    lz.pintar(rect(508, 240, 10, 10), "e8c060")
    pasto(lz, rng, 0, 640, 258, 360, "0a0e0c", 300)
    f = Figura()
    persona(f, 306, 336, 124, "de_pie", mira=-1, camisa="6a6a64", pantalon="3a3040", ojos="e8f0b0", sombrero="negro",
            ancho=0.7, poses_extra=dict(codo_d=(0.12, 0.6), mano_d=(0.24, 0.42)))
    f.pintar(lz, luz=(-0.8, -0.6), luz_c="d0d8c0", amb=0.8, contorno="040606")
    s = Figura()
    s.parte(suave([(SACO[0] - 22, SACO[1] + 28), (SACO[0] - 24, SACO[1]), (SACO[0] - 10, SACO[1] - 22), (SACO[0] + 8, SACO[1] - 20), (SACO[0] + 22, SACO[1]), (SACO[0] + 20, SACO[1] + 28)]), "a88a5a")
    s.parte(cono([(SACO[0] - 6, SACO[1] - 22), (SACO[0] + 2, SACO[1] - 34)], [6, 3]), "a88a5a")
    s.pintar(lz, luz=(-0.8, -0.6), luz_c="d0d8c0", amb=0.8)
    for x, y, a in ((-2, -30, -0.6), (6, -32, 0.4)):
        lz.pintar(trazo([(SACO[0] + x, SACO[1] + y), (SACO[0] + x + math.sin(a) * 10, SACO[1] + y - 8)], 2), P("e"))
    lz.pintar(elip(SACO[0] + 8, SACO[1] - 38, 4, 4), P("e"))
    return lz


def leyenda_10(rng):
    """The contrapunteo: by a fire on the plains a singer and the Devil face each other verse
    against verse; the Devil, tall in his black coat, his red face and horns lit from below."""
    lz = Lienzo()
    noche_de_luna(lz, rng, 256, "08020a", "200a18", "4a1a24")
    lejos = filas_bajo(cresta(rng, 252, 3))
    lz.pintar(lejos, "1a0a12")
    for x, a in ((60, 50), (560, 60), (610, 44)):
        palma(lz, rng, x, 256, a, "0c0408", "3a1018")
    suelo = filas_bajo(cresta(rng, 258, 2))
    degradado(lz, [(0, "2a1214"), (1, "0c0606")], 256, 360, m=suelo)
    pasto(lz, rng, 0, 640, 262, 360, "0a0406", 300)
    d = Figura()
    persona(d, 300, 336, 210, "de_pie", mira=-1, camisa="1a1420", pantalon="141018", piel=P("r"), ojos="ffe066", sombrero="negro",
            ancho=1.0, poses_extra=dict(codo_a=(0.1, 0.66), mano_a=(0.14, 0.55), codo_d=(0.08, 0.6), mano_d=(0.16, 0.68)))
    d.parte(poli([(282, 116), (272, 96), (290, 110)]), P("e"))
    d.parte(poli([(314, 116), (326, 96), (310, 110)]), P("e"))
    d.parte(cono([(312, 250), (340, 300), (360, 296), (366, 284)], [5, 4, 3, 2]), P("R"))
    d.parte(poli([(364, 278), (372, 282), (366, 290)]), P("R"))
    d.pintar(lz, luz=(-1, 0.3), luz_c="ff9a40", amb=0.9, calor=0.6, contorno="080406")
    for k in range(5):
        lz.pintar(rect(296, 200 + k * 10, 2, 2), P("t"))
    f = Figura()
    persona(f, 120, 336, 130, "tocando", mira=1, camisa="e8e0cc", pantalon="c8c0b0", ojos="1a100a", cuatro=True, bigote=True)
    f.pintar(lz, luz=(1, 0.2), luz_c="ff9a40", amb=0.65, calor=0.6)
    fogon(lz, 210, 334, 40, vivo=1.0)
    luz(lz, 210, 310, 180, "ff8a30", 0.6, ry=120)
    return lz


for _n, _f in (("leyenda_01", leyenda_01), ("leyenda_02", leyenda_02), ("leyenda_03", leyenda_03), ("leyenda_04", leyenda_04),
               ("leyenda_05", leyenda_05), ("leyenda_06", leyenda_06), ("leyenda_07", leyenda_07), ("leyenda_08", leyenda_08),
               ("leyenda_09", leyenda_09), ("leyenda_10", leyenda_10)):
    CUADROS[_n] = _f


# ---------------------------------------------------------------- the country map

CONTORNO = os.path.join(RAIZ, "data", "venezuela_contorno.json")
# The map's frame, in degrees: the plains' point (where the opening pulses its dot, 42 % across
# and 55 % down the picture) is San Fernando de Apure's savanna, so the frame leaves open sea to
# the north to bring it there; and 13.5 pixels a degree, so the picture is drawn 1:1 at the
# opening's 0.6 x 360 pixels of height.
LLANOS = (7.6, -67.6)
MAPA_SUR, MAPA_OESTE, MAPA_ESTE = 0.4, -73.55, -59.38
PX_GRADO = 13.5
COS7 = math.cos(math.radians(7.0))


def mapa_venezuela(_rng):
    """The country as a light silhouette on a clear ground (the opening tints it gold), with its
    islands, a faint shade along the coast and its great rivers in a slightly darker tone."""
    with open(CONTORNO, encoding="utf-8") as f:
        geo = json.load(f)
    norte = (LLANOS[0] - 0.55 * MAPA_SUR) / 0.45
    ancho = int(round((MAPA_ESTE - MAPA_OESTE) * COS7 * PX_GRADO))
    alto = int(round((norte - MAPA_SUR) * PX_GRADO))

    def a_px(lat, lon):
        return ((lon - MAPA_OESTE) * COS7 / ((MAPA_ESTE - MAPA_OESTE) * COS7) * ancho,
                (norte - lat) / (norte - MAPA_SUR) * alto)

    img = Image.new("L", (ancho, alto), 0)
    d = ImageDraw.Draw(img)
    for pts in [geo.get("contorno", [])] + [i.get("puntos", []) for i in geo.get("islas", [])]:
        if len(pts) >= 3:
            d.polygon([a_px(p[0], p[1]) for p in pts], fill=255)
    tierra = np.asarray(img) > 127
    out = np.zeros((alto, ancho, 4), dtype=np.uint8)
    out[tierra] = (244, 240, 228, 255)
    # the coast: one pixel a shade darker all round, so the outline reads when it is small
    dentro = tierra.copy()
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        dentro &= np.roll(np.roll(tierra, dy, axis=0), dx, axis=1)
    out[tierra & ~dentro] = (214, 206, 188, 255)
    rios = Image.new("L", (ancho, alto), 0)
    r = ImageDraw.Draw(rios)
    for curso in RIOS:
        r.line([a_px(lat, lon) for lat, lon in curso], fill=255, width=1)
    agua = (np.asarray(rios) > 127) & dentro
    out[agua] = (222, 214, 196, 255)
    return out


# The Orinoco from its source to its delta, and the Apure across the plains into it.
RIOS = [
    [(2.3, -63.4), (3.2, -65.4), (4.0, -67.0), (5.1, -67.8), (5.7, -67.6), (6.2, -67.4), (7.6, -66.2),
     (7.9, -64.9), (8.1, -63.6), (8.4, -62.6), (8.6, -61.6), (9.0, -60.8)],
    [(7.4, -71.6), (7.6, -70.2), (7.9, -68.6), (7.9, -67.5), (7.6, -66.3)],
]

if os.path.exists(CONTORNO):
    CUADROS["mapa_venezuela"] = mapa_venezuela
