"""Figures of the story pictures: people, horses and the rest, built of shaded parts.

A figure is a list of parts drawn back to front, each a mask with a colour. Painting shades every
part as the sprites are shaded: the colour's four tones (dark, itself, light, highlight), a band of
shadow on the side away from the light, a band of light on the side toward it, a one-pixel rim of
the light's own colour where the figure's edge faces it, and a dark outline around the whole
figure against the night.
"""

import math

import numpy as np

from lienzo import (H, W, P, col, cono, crecer, curva, elip, mezcla, mover, poli, rampa, rect,
                    suave, trazo)

CONTORNO = P("k")


class Figura:
    def __init__(self):
        self.partes = []

    def parte(self, m, c, linea=False, luz=True, tonos=None):
        """Adds a part in front of the others. `linea`: a dark line where it overlaps the parts
        behind it; `luz` False: painted flat (eyes, glowing things)."""
        self.partes.append((m, tonos if tonos is not None else rampa(c), linea, luz))
        return m

    def union(self):
        u = np.zeros((H, W), dtype=bool)
        for m, *_ in self.partes:
            u |= m
        return u

    def pintar(self, lz, luz=(-0.7, -0.7), luz_c="ffd890", amb=1.0, calor=0.35, sombra=3, brillo=2,
               contorno=CONTORNO, filo=True):
        """Paints the figure: `luz` points toward the light, `luz_c` is its colour, `amb` scales
        every tone (night), `calor` tints the lit band toward the light's colour."""
        lx, ly = luz
        n = math.hypot(lx, ly) or 1.0
        lx, ly = lx / n, ly / n
        amb = np.asarray(amb, dtype=np.float64)
        lc = col(luz_c)
        u = self.union()
        delante = np.zeros((H, W), dtype=bool)
        visibles = []
        for m, *_ in reversed(self.partes):
            visibles.append(m & ~delante)
            delante |= m
        visibles.reverse()
        for (m, tonos, linea, con_luz), vis in zip(self.partes, visibles):
            if not vis.any():
                continue
            if not con_luz:
                lz.pintar(vis, tonos[1])
                continue
            t0, t1, t2, t3 = [np.asarray(t) for t in tonos]
            lz.pintar(vis, t1 * amb)
            s = m & ~mover(m, round(lx * sombra), round(ly * sombra))
            lz.pintar(vis & s, t0 * amb)
            b = m & ~mover(m, -round(lx * brillo), -round(ly * brillo))
            lz.pintar(vis & b, t2 * amb * (1 - calor) + t2 * lc * calor)
            if filo:
                r = m & ~mover(u, -round(lx * 1.01), -round(ly * 1.01))
                lz.pintar(vis & r, t3 * 0.5 + lc * 0.5)
            if linea:
                fuera = u & ~m
                e = vis & (mover(fuera, 1, 0) | mover(fuera, -1, 0) | mover(fuera, 0, 1) | mover(fuera, 0, -1))
                lz.pintar(e, t0 * amb * 0.7)
        if contorno is not None:
            g = crecer(u, 1) & ~u
            lz.pintar(g, contorno)
        return u


# ---------------------------------------------------------------- people

# Joints of a person facing right, in shares of the standing height: x forward, y up from the feet.
POSES = {
    "de_pie": dict(cabeza=(0.02, 0.905), cuello=(0.01, 0.845), hombro=(0.0, 0.80), cadera=(0.0, 0.50),
                   rodilla_d=(0.025, 0.27), tobillo_d=(0.02, 0.03), rodilla_a=(-0.025, 0.27), tobillo_a=(-0.035, 0.03),
                   codo_d=(0.06, 0.64), mano_d=(0.07, 0.50), codo_a=(-0.06, 0.64), mano_a=(-0.065, 0.50)),
    "andando": dict(cabeza=(0.03, 0.905), cuello=(0.02, 0.845), hombro=(0.0, 0.80), cadera=(0.0, 0.50),
                    rodilla_d=(0.08, 0.28), tobillo_d=(0.12, 0.03), rodilla_a=(-0.05, 0.26), tobillo_a=(-0.12, 0.05),
                    codo_d=(-0.03, 0.64), mano_d=(-0.06, 0.52), codo_a=(0.06, 0.64), mano_a=(0.1, 0.54)),
    "tocando": dict(cabeza=(0.03, 0.905), cuello=(0.01, 0.845), hombro=(0.0, 0.80), cadera=(0.0, 0.50),
                    rodilla_d=(0.03, 0.27), tobillo_d=(0.04, 0.03), rodilla_a=(-0.03, 0.27), tobillo_a=(-0.04, 0.03),
                    codo_d=(0.02, 0.60), mano_d=(0.03, 0.585), codo_a=(0.09, 0.66), mano_a=(0.17, 0.70)),
    "sentado": dict(cabeza=(0.04, 0.655), cuello=(0.025, 0.595), hombro=(0.0, 0.55), cadera=(0.0, 0.27),
                    rodilla_d=(0.22, 0.28), tobillo_d=(0.2, 0.03), rodilla_a=(0.2, 0.27), tobillo_a=(0.16, 0.03),
                    codo_d=(0.04, 0.38), mano_d=(0.05, 0.36), codo_a=(0.1, 0.42), mano_a=(0.19, 0.47)),
}


def _pt(x0, y0, h, d, q):
    return (x0 + d * q[0] * h, y0 - q[1] * h)


def persona(fig, x, y, h, pose="de_pie", mira=1, piel=None, camisa=None, pantalon=None, sombrero="paja",
            pelo=None, poses_extra=None, cuatro=False, machete=False, ojos=None, falda=None, ancho=1.0, bigote=False, alza=0.0):
    """Adds a person standing with feet at (x, y), h pixels tall when standing, facing right
    (mira 1) or left (-1). `poses_extra` overrides joints of the pose."""
    j = dict(POSES[pose])
    if poses_extra:
        j.update(poses_extra)
    if alza:
        j = {k: (v if k.startswith(("tobillo", "rodilla")) else (v[0], v[1] + alza)) for k, v in j.items()}
    d = mira
    piel = P("c") if piel is None else col(piel)
    camisa = P("q") if camisa is None else col(camisa)
    pantalon = P("Q") if pantalon is None else col(pantalon)
    q = {k: _pt(x, y, h, d, v) for k, v in j.items()}
    g = h * ancho
    # the far arm and leg first
    fig.parte(cono([q["hombro"], q["codo_a"], q["mano_a"]], [0.06 * g, 0.05 * g, 0.045 * g]), mezcla(camisa, "000000", 0.18))
    fig.parte(cono([q["cadera"], q["rodilla_a"], q["tobillo_a"]], [0.08 * g, 0.065 * g, 0.05 * g]), mezcla(pantalon, "000000", 0.18))
    pie_a = q["tobillo_a"]
    fig.parte(poli([(pie_a[0] - 0.02 * h * d, pie_a[1] - 0.02 * h), (pie_a[0] + 0.06 * h * d, pie_a[1] + 0.005 * h),
                    (pie_a[0] + 0.06 * h * d, pie_a[1] + 0.03 * h), (pie_a[0] - 0.02 * h * d, pie_a[1] + 0.03 * h)]), P("N"))
    # torso
    hx, hy = q["hombro"]
    cx, cy = q["cadera"]
    if falda is not None:
        fig.parte(poli([(cx - 0.08 * g, cy - 0.02 * h), (cx + 0.08 * g, cy - 0.02 * h),
                        (x + 0.12 * g, y - 0.05 * h), (x - 0.12 * g, y - 0.05 * h)]), falda)
    else:
        fig.parte(cono([q["cadera"], q["rodilla_d"], q["tobillo_d"]], [0.085 * g, 0.07 * g, 0.055 * g]), pantalon)
        pie = q["tobillo_d"]
        fig.parte(poli([(pie[0] - 0.02 * h * d, pie[1] - 0.02 * h), (pie[0] + 0.065 * h * d, pie[1] + 0.005 * h),
                        (pie[0] + 0.065 * h * d, pie[1] + 0.03 * h), (pie[0] - 0.02 * h * d, pie[1] + 0.03 * h)]), P("N"))
    ex, ey = (hx - cx), (hy - cy)
    nx = 1.0
    fig.parte(suave([(hx - 0.085 * g * nx, hy + 0.005 * h), (hx + 0.085 * g * nx, hy + 0.005 * h),
                     (cx + 0.07 * g, cy - 0.01 * h), (cx + 0.075 * g, cy + 0.03 * h),
                     (cx - 0.075 * g, cy + 0.03 * h), (cx - 0.07 * g, cy - 0.01 * h)]), camisa)
    # neck and head: a skull with a jaw and a nose toward where the person looks
    fig.parte(cono([q["hombro"], q["cuello"]], [0.045 * h, 0.04 * h]), piel)
    kx, ky = q["cabeza"]
    fig.parte(suave([(kx - 0.045 * h * d, ky - 0.05 * h), (kx + 0.035 * h * d, ky - 0.055 * h),
                     (kx + 0.05 * h * d, ky - 0.01 * h), (kx + 0.062 * h * d, ky + 0.012 * h),
                     (kx + 0.045 * h * d, ky + 0.03 * h), (kx + 0.02 * h * d, ky + 0.058 * h),
                     (kx - 0.025 * h * d, ky + 0.05 * h), (kx - 0.05 * h * d, ky + 0.01 * h)]), piel)
    fig.parte(elip(kx - 0.012 * h * d, ky + 0.002 * h, max(1, 0.012 * h), max(1, 0.016 * h)), mezcla(piel, "000000", 0.25))
    pelo = "2a1a12" if pelo is None else pelo
    fig.parte(suave([(kx - 0.05 * h * d, ky - 0.05 * h), (kx + 0.02 * h * d, ky - 0.058 * h),
                     (kx - 0.005 * h * d, ky - 0.03 * h), (kx - 0.035 * h * d, ky - 0.02 * h),
                     (kx - 0.052 * h * d, ky + 0.02 * h)]), pelo)
    if bigote:
        fig.parte(rect(kx + (0.02 if d > 0 else -0.062) * h, ky + 0.026 * h, 0.042 * h, max(1, 0.012 * h)), pelo, luz=False)
    if sombrero == "paja":
        fig.parte(elip(kx, ky - 0.04 * h, 0.12 * h, 0.02 * h), P("a"))
        fig.parte(suave([(kx - 0.052 * h, ky - 0.045 * h), (kx - 0.048 * h, ky - 0.1 * h), (kx, ky - 0.115 * h),
                         (kx + 0.048 * h, ky - 0.1 * h), (kx + 0.052 * h, ky - 0.045 * h)]), P("a"))
        fig.parte(rect(kx - 0.05 * h, ky - 0.068 * h, 0.1 * h, max(1, 0.014 * h)), P("N"), luz=False)
    elif sombrero == "negro":
        fig.parte(elip(kx, ky - 0.04 * h, 0.13 * h, 0.022 * h), "1c1624")
        fig.parte(suave([(kx - 0.052 * h, ky - 0.045 * h), (kx - 0.048 * h, ky - 0.11 * h), (kx, ky - 0.125 * h),
                         (kx + 0.048 * h, ky - 0.11 * h), (kx + 0.052 * h, ky - 0.045 * h)]), "1c1624")
    # an eye so the face reads
    if ojos is not None:
        fig.parte(rect(kx + 0.025 * h * d - (1 if d < 0 else 0), ky - 0.008 * h, max(1, 0.012 * h), max(1, 0.014 * h)), ojos, luz=False)
    # props held in front, then the near arm
    if cuatro:
        instrumento(fig, q, h, d)
    if machete:
        m0 = q["mano_d"]
        hoja = [(m0[0], m0[1]), (m0[0] + 0.08 * h * d, m0[1] + 0.2 * h), (m0[0] + 0.06 * h * d, m0[1] + 0.21 * h), (m0[0] - 0.01 * h * d, m0[1] + 0.04 * h)]
        fig.parte(poli(hoja), P("s"))
    fig.parte(cono([q["hombro"], q["codo_d"], q["mano_d"]], [0.065 * g, 0.055 * g, 0.05 * g]), camisa, linea=True)
    fig.parte(elip(q["mano_d"][0], q["mano_d"][1], 0.025 * h, 0.025 * h), piel)
    return q


def instrumento(fig, q, h, d):
    """The cuatro held across the body: its box at the belly, the neck toward the far hand."""
    cx, cy = q["cadera"][0] + 0.05 * h * d, q["cadera"][1] - 0.12 * h
    mx, my = q["mano_a"]
    ang = math.atan2(my - cy, mx - cx)
    ca, sa = math.cos(ang), math.sin(ang)

    def en(u, v):
        return (cx + ca * u - sa * v, cy + sa * u + ca * v)

    k = 1.25
    caja = [en(-0.085 * h * k, 0), en(-0.07 * h * k, -0.05 * h * k), en(-0.02 * h * k, -0.045 * h * k), en(0.01 * h * k, -0.035 * h * k),
            en(0.05 * h * k, -0.04 * h * k), en(0.07 * h * k, 0), en(0.05 * h * k, 0.04 * h * k), en(0.01 * h * k, 0.035 * h * k),
            en(-0.02 * h * k, 0.045 * h * k), en(-0.07 * h * k, 0.05 * h * k)]
    fig.parte(poli(curva(caja)), P("n"))
    largo = math.hypot(mx - cx, my - cy) + 0.04 * h
    fig.parte(cono([en(0.07 * h * k, 0), en(largo, 0)], [0.022 * h, 0.02 * h]), P("N"))
    fig.parte(cono([en(largo, 0), en(largo + 0.04 * h, -0.01 * h)], [0.025 * h, 0.022 * h]), P("N"))
    b = en(0.005 * h, 0)
    fig.parte(elip(b[0], b[1], 0.016 * h, 0.016 * h), P("h"), luz=False)
    fig.parte(cono([en(-0.07 * h * k, 0), en(largo, 0)], [1, 1]), P("e"), luz=False)
    return (b[0], b[1])


# ---------------------------------------------------------------- horses and cattle

def caballo(fig, x, y, alto, mira=1, color="2c3c60", crin="161c36", galope=False, cabeza_alta=False, casco="1a1414"):
    """A horse standing (or at a gallop) with hooves on y, `alto` pixels at the withers, its head
    toward mira. Returns the points of its eye, its back (where a rider sits) and its muzzle."""
    d = mira
    s = alto / 60.0

    def p(u, v):
        return (x + d * u * s, y - v * s)

    c = col(color)
    lejos = mezcla(c, "000000", 0.3)
    if galope:
        patas_a = [[p(-26, 38), p(-40, 22), p(-50, 12), p(-54, 8)], [p(22, 38), p(36, 28), p(50, 24), p(54, 18)]]
        patas_d = [[p(-30, 40), p(-36, 22), p(-28, 8), p(-30, 3)], [p(24, 38), p(30, 22), p(22, 12), p(24, 6)]]
    else:
        patas_a = [[p(-26, 40), p(-31, 22), p(-29, 8), p(-28, 1)], [p(20, 36), p(21, 18), p(21, 8), p(21, 1)]]
        patas_d = [[p(-32, 40), p(-37, 22), p(-35, 8), p(-34, 1)], [p(26, 36), p(27, 18), p(27, 8), p(28, 1)]]
    anchos = [10 * s, 6 * s, 4.5 * s, 4.5 * s]
    for pt in patas_a:
        fig.parte(cono(pt, anchos), lejos)
        fig.parte(poli([(pt[-1][0] - 3 * s, pt[-1][1] + 1 * s), (pt[-1][0] + 3 * s, pt[-1][1] + 1 * s),
                        (pt[-1][0] + 2.5 * s, pt[-1][1] - 2.5 * s), (pt[-1][0] - 2.5 * s, pt[-1][1] - 2.5 * s)]), casco)
    fig.parte(cono([p(-38, 54), p(-46, 46), p(-50, 30), p(-47, 16)], [6 * s, 7 * s, 5 * s, 2 * s]), crin)
    fig.parte(suave([p(-38, 55), p(-28, 58), p(-8, 54), p(18, 60), p(30, 54), p(35, 44), p(28, 32), p(0, 30),
                     p(-26, 33), p(-40, 42)]), c)
    if cabeza_alta:
        cuello = [p(16, 60), p(32, 80), p(40, 88), p(48, 86), p(48, 72), p(36, 46), p(26, 44)]
        cab = [p(40, 90), p(50, 92), p(60, 80), p(66, 72), p(62, 66), p(56, 68), p(46, 76), p(40, 82)]
        oreja = [p(40, 88), p(41, 97), p(46, 90)]
        ojo = p(50, 84)
    else:
        cuello = [p(16, 60), p(34, 74), p(42, 80), p(50, 78), p(48, 64), p(36, 44), p(26, 44)]
        cab = [p(42, 82), p(50, 82), p(62, 66), p(66, 58), p(60, 54), p(54, 58), p(44, 68), p(40, 76)]
        oreja = [p(41, 80), p(42, 89), p(47, 82)]
        ojo = p(50, 75)
    fig.parte(suave(cuello), c)
    fig.parte(suave(cab), c)
    fig.parte(poli(oreja), c)
    fig.parte(cono([p(14, 60), p(28, 72), p(40, 80)], [5 * s, 5 * s, 3 * s]), crin)
    for pt in patas_d:
        fig.parte(cono(pt, [11 * s, 6.5 * s, 5 * s, 5 * s]), c, linea=True)
        fig.parte(poli([(pt[-1][0] - 3 * s, pt[-1][1] + 1 * s), (pt[-1][0] + 3 * s, pt[-1][1] + 1 * s),
                        (pt[-1][0] + 2.5 * s, pt[-1][1] - 2.5 * s), (pt[-1][0] - 2.5 * s, pt[-1][1] - 2.5 * s)]), casco)
    return dict(ojo=ojo, lomo=p(-2, 57), cruz=p(16, 60), hocico=cab[3])


# ---------------------------------------------------------------- things

def candil(lz, x, y, c="ffe9a8"):
    """The flame of a lamp: a bright core at (x, y), the brightest pixels of the picture there."""
    lz.pintar(rect(x - 1, y - 3, 3, 5), "ffd46a")
    lz.pintar(rect(x, y - 2, 1, 4), c)
    lz.pixel(x, y, "fffbea")
    lz.pixel(x, y - 1, "fffbea")


def cuatro_suelto(fig, x, y, ang, largo, c=None):
    """A cuatro not held: its box's bottom at (x, y), pointing at angle ang (radians, 0 = right,
    -pi/2 = up), `largo` pixels from the bottom of the box to the tip of the head."""
    c = P("n") if c is None else c
    ca, sa = math.cos(ang), math.sin(ang)

    def en(u, v):
        return (x + ca * u - sa * v, y + sa * u + ca * v)

    k = largo
    caja = [en(0, 0), en(0.04 * k, -0.16 * k), en(0.2 * k, -0.15 * k), en(0.28 * k, -0.1 * k), en(0.36 * k, -0.12 * k),
            en(0.46 * k, -0.1 * k), en(0.5 * k, 0), en(0.46 * k, 0.1 * k), en(0.36 * k, 0.12 * k), en(0.28 * k, 0.1 * k),
            en(0.2 * k, 0.15 * k), en(0.04 * k, 0.16 * k)]
    fig.parte(poli(curva(caja)), c)
    fig.parte(cono([en(0.48 * k, 0), en(0.86 * k, 0)], [max(2, 0.07 * k), max(2, 0.06 * k)]), P("N"))
    fig.parte(cono([en(0.86 * k, 0), en(1.0 * k, 0.02 * k)], [max(3, 0.09 * k), max(2, 0.08 * k)]), P("N"))
    b = en(0.3 * k, 0)
    fig.parte(elip(b[0], b[1], max(1, 0.05 * k), max(1, 0.05 * k)), P("h"), luz=False)
    return b


def mujer_de_blanco(fig, x, y, alto, brazos="cara", vestido=None, pelo="0c0a12", piel=None, vuelo=0.0):
    """A woman in a long white dress, her black hair long down her back and over her shoulders;
    feet (or the hem) at (x, y). brazos: "cara" (hands over her face) or "abajo"."""
    vestido = P("q") if vestido is None else col(vestido)
    piel = P("Q") if piel is None else col(piel)
    s = alto / 100.0

    def p(u, v):
        return (x + u * s, y - v * s)

    fig.parte(suave([p(-9, 94), p(0, 98), p(9, 94), p(13, 70), p(10, 52), p(-10, 52), p(-13, 70)]), pelo)   # hair behind
    fig.parte(suave([p(-9, 80), p(9, 80), p(10, 62), p(8, 56), p(14, 30), p(22 + vuelo, 2), p(0, -1), p(-22 - vuelo * 0.5, 2),
                     p(-14, 30), p(-8, 56), p(-10, 62)]), vestido)
    for u in (-10, -3, 4, 11):
        fig.parte(cono([p(u * 0.4, 54), p(u * 1.3, 4)], [max(1, 1.2 * s), max(1, 1.6 * s)]), mezcla(vestido, "000000", 0.22), luz=False)
    fig.parte(cono([p(0, 80), p(0, 86)], [5 * s, 5 * s]), piel)
    fig.parte(elip(*p(0, 90), 6.5 * s, 7.5 * s), piel)
    fig.parte(suave([p(-7, 92), p(0, 99), p(7, 92), p(8, 84), p(5, 92), p(-5, 92), p(-8, 84)]), pelo)       # hair on top
    fig.parte(cono([p(-7, 90), p(-10, 76), p(-8, 60)], [3.5 * s, 4 * s, 3 * s]), pelo)                      # locks on the shoulders
    fig.parte(cono([p(7, 90), p(10, 76), p(8, 60)], [3.5 * s, 4 * s, 3 * s]), pelo)
    if brazos == "cara":
        for sg in (-1, 1):
            fig.parte(cono([p(sg * 9, 78), p(sg * 12, 66), p(sg * 3, 86)], [4.5 * s, 4 * s, 3.5 * s]), vestido, linea=True)
            fig.parte(elip(*p(sg * 2.5, 88), 3 * s, 3.5 * s), piel)
    else:
        for sg in (-1, 1):
            fig.parte(cono([p(sg * 9, 78), p(sg * 12, 60), p(sg * 12, 46)], [4.5 * s, 4 * s, 3.5 * s]), vestido, linea=True)
            fig.parte(elip(*p(sg * 12, 44), 2.5 * s, 3 * s), piel)
    return dict(cara=p(0, 90))
