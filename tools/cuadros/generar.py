#!/usr/bin/python3
"""Builds the story pictures: assets/ui/<name>.png for the prologue, the ending, game over, the
title menu, the legends' vignettes and the country map.

Every picture comes from these files alone (escenas.py: what each picture shows; figuras.py and
lienzo.py: the figures and the canvas) plus the sprites' palette, tools/arte/paleta.txt, and the
country's outline, data/venezuela_contorno.json. Each picture has its own seeded generator, so a
change to one leaves the others as they were.

    /usr/bin/python3 tools/cuadros/generar.py                  # writes assets/ui/
    /usr/bin/python3 tools/cuadros/generar.py --comprobar      # rebuilds and compares with assets/ui/
    /usr/bin/python3 tools/cuadros/generar.py --hoja H.png     # also a contact sheet of them all
    /usr/bin/python3 tools/cuadros/generar.py --solo prologo_1 --salida DIR
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # a test run leaves nothing in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from escenas import CUADROS  # noqa: E402
from lienzo import RAIZ  # noqa: E402

SALIDA = os.path.join(RAIZ, "assets", "ui")


def semilla(nombre):
    return sum(ord(c) * 131 ** i for i, c in enumerate(nombre)) % (2 ** 32)


def hacer(nombre):
    """The picture as an RGB or RGBA array."""
    resultado = CUADROS[nombre](np.random.default_rng(semilla(nombre)))
    return resultado if isinstance(resultado, np.ndarray) else resultado.imagen()


def a_imagen(arr):
    return Image.fromarray(arr, "RGBA" if arr.shape[2] == 4 else "RGB")


def hoja(cuadros, ruta):
    """A contact sheet: every picture at half size with its name, four to a row."""
    from PIL import ImageDraw
    nombres = list(cuadros)
    cols = 4
    cw, ch = 320, 180
    filas = (len(nombres) + cols - 1) // cols
    img = Image.new("RGB", (cols * (cw + 8) + 8, filas * (ch + 22) + 8), (20, 18, 24))
    d = ImageDraw.Draw(img)
    for i, n in enumerate(nombres):
        x, y = 8 + (i % cols) * (cw + 8), 8 + (i // cols) * (ch + 22)
        pic = a_imagen(cuadros[n]).convert("RGBA")
        fondo = Image.new("RGBA", pic.size, (40, 40, 52, 255))
        fondo.alpha_composite(pic)
        k = min(cw / pic.width, ch / pic.height)
        chica = fondo.convert("RGB").resize((int(pic.width * k), int(pic.height * k)), Image.BILINEAR)
        img.paste(chica, (x + (cw - chica.width) // 2, y + (ch - chica.height) // 2))
        d.text((x, y + ch + 4), n, fill=(230, 220, 190))
    img.save(ruta)


def construir(salida, solo, ruta_hoja):
    os.makedirs(salida, exist_ok=True)
    hechos = {}
    for nombre in CUADROS:
        if solo and nombre not in solo:
            continue
        arr = hacer(nombre)
        hechos[nombre] = arr
        a_imagen(arr).save(os.path.join(salida, nombre + ".png"), optimize=True)
        print("cuadro", nombre)
    if ruta_hoja:
        hoja(hechos, ruta_hoja)
    return 0


def comprobar(ruta_hoja):
    """Rebuilds every picture in memory and compares it pixel for pixel with assets/ui/; a
    picture there without a source fails too."""
    malos = []
    hechos = {}
    for nombre in CUADROS:
        arr = hacer(nombre)
        hechos[nombre] = arr
        ruta = os.path.join(SALIDA, nombre + ".png")
        if not os.path.exists(ruta):
            malos.append(f"{nombre}.png: falta en assets/ui")
            continue
        img = Image.open(ruta)
        guardado = np.array(img.convert("RGBA" if arr.shape[2] == 4 else "RGB"))
        if guardado.shape != arr.shape or not np.array_equal(guardado, arr):
            malos.append(f"{nombre}.png: no es lo que hace su fuente")
    for nombre in sorted(os.listdir(SALIDA)) if os.path.isdir(SALIDA) else []:
        if nombre.endswith(".png") and nombre[:-4] not in CUADROS:
            malos.append(f"{nombre}: no tiene fuente en tools/cuadros")
    if ruta_hoja:
        hoja(hechos, ruta_hoja)
    for m in malos:
        print(m, file=sys.stderr)
    if malos:
        print("para rehacerlos: /usr/bin/python3 tools/cuadros/generar.py", file=sys.stderr)
    print(f"cuadros: {len(hechos)} pictures rebuilt, {len(malos)} problems")
    return 1 if malos else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--salida", default=SALIDA)
    p.add_argument("--comprobar", action="store_true", help="rebuild and compare with assets/ui")
    p.add_argument("--hoja", help="also write a contact sheet of every picture to this file")
    p.add_argument("--solo", nargs="*", help="only these pictures (by name)")
    a = p.parse_args()
    if a.comprobar:
        return comprobar(a.hoja)
    return construir(a.salida, a.solo, a.hoja)


if __name__ == "__main__":
    sys.exit(main())
