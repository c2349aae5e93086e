#!/usr/bin/python3
"""Renders the game's music from the ABC tunes in this folder into assets/audio/<name>.ogg.

Each tune is note text (ABC notation) with the plains' band written into it: the melody on the
harp, chord symbols that abc2midi turns into a strummed cuatro-like guitar and a bass
(%%MIDI gchord), and maracas from a drum pattern (%%MIDI drum). Two comment lines tell this
builder what to do with it:

    %eva compases 64      bars in one pass of the tune (the loop's length)
    %eva bucle no         a tune that plays once (the default is a loop)

The steps, all on Debian packages: abc2midi (abcmidi) writes MIDI; fluidsynth renders it with
the General MIDI sound font (fluid-soundfont-gm) to float samples at 48 kHz, chorus off and
reverb on; numpy folds the result to mono and sets its level; oggenc (vorbis-tools) encodes it.

Loops without a seam: a looping tune is rendered twice in a row and the second pass is cut out,
bar line to bar line. Its first samples then hold the reverb and the ringing strings of the end
of a pass, exactly what follows its last sample when the game jumps back to the start. Tempi
are chosen so that a pass is a whole number of milliseconds and of the synthesiser's 64-sample
blocks, so both passes render the same notes at the same samples.

Level: every track is set to the same loudness (RMS_DB, the mean power of the whole track),
and its peak must stay under PICO_MAX_DB, so the game's music never reaches the master limiter
on its own.

Rebuilding is exact on the same packages: fluidsynth and abc2midi have no randomness and
oggenc is given a fixed stream serial. `--comprobar` rebuilds every track into a scratch folder
and compares it with assets/audio/: the same bytes, or else the same length and decoded samples
whose difference is at least TOLERANCIA_DB under the track's level (another Vorbis encoder
version may round differently).

Run with Debian's interpreter, which has python3-numpy:
    /usr/bin/python3 tools/musica/construir.py [--salida DIR] [--solo NAME ...]
    /usr/bin/python3 tools/musica/construir.py --comprobar
"""

import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

try:
    import numpy as np
except ImportError:
    sys.exit("construir.py needs numpy: run it with /usr/bin/python3 (Debian's python3-numpy)")

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUTPUT = os.path.join(ROOT, "assets", "audio")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
PROGRAMAS = ("abc2midi", "fluidsynth", "oggenc", "oggdec")

SR = 48000
RMS_DB = -21.0          # every track's loudness
PICO_MAX_DB = -1.5      # and the highest its peak may go
CALIDAD = "2"           # oggenc quality: mono at about 55 kbit/s
SERIE = "20260101"      # the Ogg stream serial, fixed so the bytes repeat
COLA = 4.0              # seconds rendered after a tune that plays once, to let it ring out
FUNDIDO_FINAL = 1.5     # and the fade over its last seconds
TOLERANCIA_DB = 30.0
TRABAJOS = 4           # tracks rendered at once


class Fallo(Exception):
    """A tune that cannot be built; raised in the worker, reported by main()."""


def leer_abc(ruta):
    with open(ruta, encoding="utf-8") as f:
        texto = f.read()
    lineas = texto.splitlines()
    k = next(i for i, l in enumerate(lineas) if l.startswith("K:"))
    cabeza, cuerpo = lineas[:k + 1], lineas[k + 1:]
    opciones = dict(re.findall(r"^%eva (\w+) (\S+)", texto, re.M))
    return cabeza, cuerpo, opciones


def contar_compases(cuerpo):
    """Bars in one pass, from the bar lines: a bar between |: and :| counts twice."""
    total = desde_repeticion = 0
    for linea in cuerpo:
        if not linea.strip() or linea.startswith("%") or re.match(r"^[A-Za-z]:", linea):
            continue
        linea = re.sub(r'"[^"]*"', "", linea)
        for signo in re.findall(r"\|:|:\||\|", linea):
            if signo == "|:":
                desde_repeticion = 0
                continue
            total += 1
            desde_repeticion += 1
            if signo == ":|":
                total += desde_repeticion
                desde_repeticion = 0
    return total


def segundos_por_compas(cabeza):
    m = next(l for l in cabeza if l.startswith("M:"))[2:].strip()
    q = next(l for l in cabeza if l.startswith("Q:"))[2:].strip()
    num, den = (int(v) for v in m.split("/"))
    unidad, bpm = q.split("=")
    un, ud = (int(v) for v in unidad.split("/"))
    return (num / den) / (un / ud) * 60.0 / int(bpm)


def ejecutar(*orden):
    r = subprocess.run(orden, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise Fallo("musica: falló %s:\n%s" % (" ".join(orden), r.stdout))
    return r.stdout


def renderizar(abc, tmp, nombre):
    ruta_abc = os.path.join(tmp, nombre + ".abc")
    ruta_mid = os.path.join(tmp, nombre + ".mid")
    ruta_raw = os.path.join(tmp, nombre + ".raw")
    with open(ruta_abc, "w", encoding="utf-8") as f:
        f.write(abc)
    salida = ejecutar("abc2midi", ruta_abc, "-o", ruta_mid)
    for linea in salida.splitlines():
        if "Error" in linea or "Warning" in linea:
            raise Fallo("musica: %s: %s" % (nombre, linea))
    ejecutar("fluidsynth", "-ni", "-q", "-C0", "-R1", "-g", "0.5", "-r", str(SR), "-T", "raw", "-O", "float",
             "-F", ruta_raw, SOUNDFONT, ruta_mid)
    estereo = np.fromfile(ruta_raw, dtype="<f4").astype(np.float64).reshape(-1, 2)
    return estereo.mean(axis=1)


def pista(ruta, tmp):
    nombre = os.path.splitext(os.path.basename(ruta))[0]
    cabeza, cuerpo, op = leer_abc(ruta)
    compases = int(op["compases"])
    if contar_compases(cuerpo) != compases:
        raise Fallo("musica: %s: dice %d compases y tiene %d" % (nombre, compases, contar_compases(cuerpo)))
    largo = compases * segundos_por_compas(cabeza) * SR
    if abs(largo - round(largo)) > 1e-6:
        raise Fallo("musica: %s: una vuelta no cae en una muestra entera (%.3f)" % (nombre, largo))
    largo = int(round(largo))
    bucle = op.get("bucle", "si") != "no"
    if bucle:
        x = renderizar("\n".join(cabeza + cuerpo + cuerpo) + "\n", tmp, nombre)
        if len(x) < 2 * largo:
            raise Fallo("musica: %s: la melodía dura menos que %d compases" % (nombre, compases))
        x = x[largo:2 * largo]
    else:
        x = renderizar("\n".join(cabeza + cuerpo) + "\n", tmp, nombre)
        x = x[:largo + int(COLA * SR)]
        f = int(FUNDIDO_FINAL * SR)
        x[-f:] *= np.cos(0.5 * np.pi * np.arange(1, f + 1) / f) ** 2
    x = x - x.mean()
    x *= 10 ** (RMS_DB / 20) / np.sqrt(np.mean(x ** 2))
    pico = 20 * np.log10(np.max(np.abs(x)))
    if pico > PICO_MAX_DB:
        raise Fallo("musica: %s: el pico llega a %.1f dBFS con la sonoridad de %.0f dBFS" % (nombre, pico, RMS_DB))
    return nombre, np.round(x * 32767.0).astype("<i2")


def codificar(nombre, muestras, tmp, salida):
    wav = os.path.join(tmp, nombre + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(muestras.tobytes())
    ejecutar("oggenc", "-Q", "-q", CALIDAD, "-s", SERIE, "-o", os.path.join(salida, nombre + ".ogg"), wav)


def fuentes(solo):
    todas = sorted(glob.glob(os.path.join(HERE, "*.abc")))
    if not solo:
        return todas
    por_nombre = {os.path.splitext(os.path.basename(r))[0]: r for r in todas}
    for n in solo:
        if n not in por_nombre:
            sys.exit("musica: no hay tools/musica/%s.abc" % n)
    return [por_nombre[n] for n in solo]


def construir_una(ruta, salida):
    with tempfile.TemporaryDirectory() as tmp:
        nombre, muestras = pista(ruta, tmp)
        codificar(nombre, muestras, tmp, salida)


def construir(salida, rutas):
    """Tracks are independent: a few at a time, each in its own process."""
    os.makedirs(salida, exist_ok=True)
    with concurrent.futures.ProcessPoolExecutor(max_workers=TRABAJOS) as p:
        for f in [p.submit(construir_una, ruta, salida) for ruta in rutas]:
            f.result()


def decodificar(ogg, tmp):
    wav = os.path.join(tmp, "dec.wav")
    ejecutar("oggdec", "-Q", "-o", wav, ogg)
    with wave.open(wav) as w:
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0


def comprobar(rutas):
    malos = 0
    with tempfile.TemporaryDirectory() as tmp:
        nuevo_dir = os.path.join(tmp, "nuevo")
        construir(nuevo_dir, rutas)
        for ruta in rutas:
            nombre = os.path.splitext(os.path.basename(ruta))[0]
            viejo = os.path.join(DEFAULT_OUTPUT, nombre + ".ogg")
            nuevo = os.path.join(nuevo_dir, nombre + ".ogg")
            if not os.path.exists(viejo):
                print("musica: falta assets/audio/%s.ogg" % nombre)
                malos += 1
                continue
            with open(viejo, "rb") as a, open(nuevo, "rb") as b:
                if a.read() == b.read():
                    continue
            x, y = decodificar(viejo, tmp), decodificar(nuevo, tmp)
            if len(x) != len(y):
                print("musica: %s.ogg dura %d muestras y su fuente da %d" % (nombre, len(x), len(y)))
                malos += 1
                continue
            nivel = np.sqrt(np.mean(x ** 2))
            dif = np.sqrt(np.mean((x - y) ** 2))
            margen = 20 * np.log10(nivel / max(dif, 1e-12))
            if margen < TOLERANCIA_DB:
                print("musica: %s.ogg no coincide con su fuente (diferencia a %.1f dB de la señal)" % (nombre, margen))
                malos += 1
            else:
                print("musica: %s.ogg difiere en bytes pero suena igual (diferencia a %.1f dB)" % (nombre, margen))
    if malos:
        print("musica: regenerar con /usr/bin/python3 tools/musica/construir.py")
        return 1
    print("musica: %d pistas coinciden con sus fuentes" % len(rutas))
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--salida", default=DEFAULT_OUTPUT)
    p.add_argument("--solo", nargs="*", help="only these tunes")
    p.add_argument("--comprobar", action="store_true", help="rebuild and compare with assets/audio")
    a = p.parse_args()
    faltan = [prog for prog in PROGRAMAS if not shutil.which(prog)]
    if faltan or not os.path.exists(SOUNDFONT):
        sys.exit("musica: faltan %s (bash scripts/instalar-dependencias.sh)" % ", ".join(faltan or [SOUNDFONT]))
    rutas = fuentes(a.solo)
    try:
        if a.comprobar:
            return comprobar(rutas)
        construir(a.salida, rutas)
    except Fallo as e:
        sys.exit(str(e))
    return 0


if __name__ == "__main__":
    sys.exit(main())
