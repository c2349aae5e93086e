#!/usr/bin/python3
"""Synthesises the game's 31 sound effects into assets/audio/<name>.wav.

Every effect is a short recipe below (oscillators, seeded noise, filters and envelopes), so a
person can read how it is made and change it. The output is 48 kHz mono 16-bit PCM, the mixer's
own rate, so the game plays it without converting. Each file starts and ends on silence (a
short fade at both ends, no DC), has its trailing silence trimmed, and is peak-normalised to
PICO_DB, which leaves the master limiter (-1 dBFS) room for the gains the game gives effects.

The same source gives the same bytes: the noise comes from an integer hash seeded per effect
(not from a random generator whose stream may change between library versions) and the WAV
header carries no date.

Run with Debian's interpreter, which has python3-numpy:
    /usr/bin/python3 tools/sonido/efectos.py [--salida DIR] [--solo NAME ...]
    /usr/bin/python3 tools/sonido/efectos.py --comprobar    # rebuilds and compares with assets/
"""

import argparse
import os
import sys
import tempfile
import wave

try:
    import numpy as np
except ImportError:
    sys.exit("efectos.py needs numpy: run it with /usr/bin/python3 (Debian's python3-numpy)")

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUTPUT = os.path.join(ROOT, "assets", "audio")

SR = 48000
PICO_DB = -6.0        # the peak of every effect
FADE_IN = 0.0015      # seconds of the fade at the start (keeps transients, kills the click)
FADE_OUT = 0.012      # and at the end
SILENCIO_DB = -66.0   # trailing samples below this are trimmed before the end fade
TAU = 2.0 * np.pi


# ---------------------------------------------------------------- building blocks

def tiempo(dur):
    return np.arange(int(round(dur * SR))) / SR


def ruido(n, semilla):
    """White noise in -1..1 from a hash of the sample index: the same on every machine."""
    desplazado = (semilla * 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
    x = np.arange(n, dtype=np.uint64) + np.uint64(desplazado)
    x = (x ^ (x >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    x = (x ^ (x >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    x = x ^ (x >> np.uint64(31))
    return (x >> np.uint64(11)).astype(np.float64) / float(1 << 52) * 2.0 - 1.0


def fase(freq):
    """Phase of an oscillator whose frequency (Hz, scalar or per sample) may glide."""
    return TAU * np.cumsum(np.asarray(freq, dtype=np.float64)) / SR


def seno(freq, n=None):
    if np.ndim(freq) == 0:
        return np.sin(TAU * freq * np.arange(n) / SR)
    return np.sin(fase(freq))


def sierra(freq, armonicos=30):
    """A band-limited sawtooth (sum of harmonics under 18 kHz)."""
    ph = fase(freq)
    out = np.zeros_like(ph)
    fmax = float(np.max(freq))
    for k in range(1, armonicos + 1):
        if k * fmax > 18000:
            break
        out += np.sin(k * ph) / k
    return out * 0.6


def cuadrada(freq, armonicos=15):
    ph = fase(freq)
    out = np.zeros_like(ph)
    fmax = float(np.max(freq))
    for k in range(1, 2 * armonicos, 2):
        if k * fmax > 18000:
            break
        out += np.sin(k * ph) / k
    return out * 0.8


def glide(n, desde, hasta, curva=1.0):
    """Per-sample value from `desde` to `hasta`, exponential in frequency (curva bends time)."""
    x = (np.arange(n) / max(n - 1, 1)) ** curva
    return desde * (hasta / desde) ** x


def decae(n, tau):
    return np.exp(-np.arange(n) / (tau * SR))


def envolvente(n, ataque, caida):
    """Linear attack over `ataque` s, then exponential decay with time constant `caida`."""
    a = max(1, int(ataque * SR))
    e = decae(n, caida)
    e[:a] *= np.linspace(0.0, 1.0, a, endpoint=False)
    return e


def campana(n, subida, bajada):
    """Raised-cosine swell: up over `subida` s, held, down over the last `bajada` s."""
    e = np.ones(n)
    a, b = int(subida * SR), int(bajada * SR)
    if a:
        e[:a] = 0.5 - 0.5 * np.cos(np.pi * np.arange(a) / a)
    if b:
        e[n - b:] *= 0.5 + 0.5 * np.cos(np.pi * np.arange(b) / b)
    return e


def paso_bajo(x, fc):
    """One-pole low-pass; `fc` may be a per-sample array."""
    fc = np.broadcast_to(np.asarray(fc, dtype=np.float64), x.shape)
    a = 1.0 - np.exp(-TAU * fc / SR)
    y = np.empty_like(x)
    s = 0.0
    for i in range(len(x)):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y


def paso_alto(x, fc):
    return x - paso_bajo(x, fc)


def banda(x, fc, q):
    """Resonant band-pass (state-variable filter), peak gain 1; `fc` may glide."""
    fc = np.broadcast_to(np.asarray(fc, dtype=np.float64), x.shape)
    f = 2.0 * np.sin(np.pi * np.minimum(fc, SR / 6.0) / SR)
    d = 1.0 / q
    y = np.empty_like(x)
    lo = bp = 0.0
    for i in range(len(x)):
        hi = x[i] - lo - d * bp
        bp += f[i] * hi
        lo += f[i] * bp
        y[i] = bp * d
    return y


def cerrar(x, dur=0.006):
    """Fades the last `dur` s of a part, so a part cut while still ringing does not click."""
    x = np.array(x, dtype=np.float64)
    b = min(len(x), int(dur * SR))
    x[len(x) - b:] *= 0.5 + 0.5 * np.cos(np.pi * np.arange(b) / b)
    return x


def mezcla(*partes):
    """Sums signals of different lengths, each (start in seconds, signal), each closed."""
    n = max(int(round(t * SR)) + len(s) for t, s in partes)
    out = np.zeros(n)
    for t, s in partes:
        i = int(round(t * SR))
        out[i:i + len(s)] += cerrar(s)
    return out


def pulsar(freq, dur, semilla, brillo=0.5, caida=0.996):
    """A plucked string (Karplus-Strong) of `dur` s: noise in a delay line with a soft low-pass."""
    largo = max(2, int(round(SR / freq)))
    linea = paso_bajo(ruido(largo, semilla), 1500 + 9000 * brillo).tolist()
    n = int(dur * SR)
    out = np.empty(n)
    j = 0
    previo = 0.0
    for i in range(n):
        v = linea[j]
        out[i] = v
        nuevo = caida * 0.5 * (v + previo)
        previo = v
        linea[j] = nuevo
        j += 1
        if j == largo:
            j = 0
    return cerrar(out, 0.06)


def campanada(base, dur, semilla, brillo=1.0):
    """A church bell: its inharmonic partials (hum, prime, minor third, fifth, nominal and
    upper ones), the higher ones dying sooner, with a short strike of noise."""
    n = int(dur * SR)
    parciales = [(0.5, 0.55, 1.6), (1.0, 0.9, 1.1), (1.19, 0.5, 0.8), (1.5, 0.35, 0.6),
                 (2.0, 0.6, 0.55), (2.51, 0.3 * brillo, 0.35), (2.99, 0.22 * brillo, 0.28),
                 (4.22, 0.15 * brillo, 0.18), (5.4, 0.1 * brillo, 0.12)]
    out = np.zeros(n)
    for k, (r, amp, tau) in enumerate(parciales):
        # each partial beats slightly against a twin a few tenths of a hertz away
        f = base * r
        out += amp * (seno(f, n) + 0.35 * seno(f * 1.0011 + 0.3, n)) * envolvente(n, 0.002, tau * dur / 2.2)
    golpe = banda(ruido(int(0.03 * SR), semilla), base * 6, 2.0) * decae(int(0.03 * SR), 0.006)
    out[:len(golpe)] += 0.6 * golpe
    # the hum would ring on for seconds: it dies away over the last 40 %, not at a cut
    return out * campana(n, 0.0, 0.4 * dur)


def formantes(fuente, f1, f2, f3=2600.0):
    """A voiced sound: the source through three formant band-passes (a vowel)."""
    return banda(fuente, f1, 6.0) + 0.6 * banda(fuente, f2, 8.0) + 0.25 * banda(fuente, f3, 10.0)


# ---------------------------------------------------------------- the effects

def anima():
    # A wandering soul: breath of high noise around a soft, wavering chord of three sines
    # that drifts up; long swell in, longer fade out.
    t = tiempo(1.1)
    n = len(t)
    sube = glide(n, 1.0, 1.18)
    trino = 1.0 + 0.012 * np.sin(TAU * 5.3 * t)
    tonos = sum(a * seno(f * sube * trino) for f, a in ((784.0, 0.5), (1175.0, 0.32), (1568.0, 0.18)))
    aire = banda(ruido(n, 11), 2600 * sube, 3.0) * 0.9
    return (tonos + aire) * campana(n, 0.16, 0.7) * (0.75 + 0.25 * np.sin(TAU * 2.1 * t))


def bell():
    # A chapel bell: the partials of a cast bell from a 392 Hz prime; at pitch 1.8 its short
    # bright strike and beating upper partials stand in for rattling chains. Two seconds, so
    # the chains, struck every quarter second, hold no more than five of the twelve players.
    return campanada(392.0, 2.0, 21)


def boss_die():
    # A boss's end: a rough roar falling from 170 to 45 Hz under a burst of low noise that
    # rumbles away.
    t = tiempo(2.0)
    n = len(t)
    tono = glide(n, 170.0, 45.0, 0.7) * (1.0 + 0.04 * np.sin(TAU * 7.0 * t))
    voz = formantes(sierra(tono), 500.0, 950.0) * campana(n, 0.05, 1.2) * (1.0 + 0.35 * np.sin(TAU * 23.0 * t))
    estallido = paso_bajo(ruido(n, 31), glide(n, 3000.0, 150.0)) * envolvente(n, 0.003, 0.5) * 2.2
    return voz + estallido


def boss_hit():
    # A heavy blow on a big body: a deep sine thump that drops from 110 to 45 Hz, a dull crack of
    # low-passed noise, and a short wooden knock between them.
    n = int(0.42 * SR)
    golpe = seno(glide(n, 110.0, 45.0, 0.5)) * envolvente(n, 0.001, 0.11)
    crujido = paso_bajo(ruido(n, 41), 2200.0) * envolvente(n, 0.0005, 0.025) * 1.6
    nudo = banda(ruido(n, 42), 420.0, 4.0) * envolvente(n, 0.001, 0.04) * 2.0
    return golpe + crujido + nudo


def boss_roar():
    # A monster's roar: a 95 Hz sawtooth with a ragged 27 Hz flutter through an open "ah" vowel,
    # mixed with throaty noise; swells in, holds, and dies off. Low it growls, high it snarls.
    t = tiempo(1.4)
    n = len(t)
    tono = 95.0 * (1.0 + 0.06 * np.sin(TAU * 3.0 * t) + 0.05 * ruido(n, 51).cumsum() / np.sqrt(n))
    aspereza = 1.0 + 0.5 * np.sin(TAU * 27.0 * t + 2.0 * np.sin(TAU * 11.0 * t))
    voz = formantes(sierra(tono) * aspereza, 650.0, 1100.0, 2400.0)
    garganta = banda(ruido(n, 52), 800.0, 1.5) * 0.5
    return (voz + garganta) * campana(n, 0.12, 0.55)


def candle():
    # A candle knocked out: a puff of breath whose band sweeps up and falls back, ending in a
    # small soft pop as the flame goes.
    n = int(0.45 * SR)
    centro = np.concatenate([glide(n // 3, 700.0, 2200.0), glide(n - n // 3, 2200.0, 500.0)])
    soplo = banda(ruido(n, 61), centro, 1.8) * campana(n, 0.04, 0.3)
    m = int(0.06 * SR)
    pop = seno(glide(m, 260.0, 120.0)) * envolvente(m, 0.001, 0.012) * 0.6
    return mezcla((0.0, soplo), (0.33, pop))


def china():
    # A slingshot let go: the rubber's twang, a sine bent from 330 down to 150 Hz with a fast
    # flutter, over a little swish.
    t = tiempo(0.32)
    n = len(t)
    tono = glide(n, 330.0, 150.0, 0.4) * (1.0 + 0.03 * np.sin(TAU * 38.0 * t))
    twang = (seno(tono) + 0.3 * seno(2.0 * tono)) * envolvente(n, 0.001, 0.07)
    silbo = banda(ruido(n, 71), glide(n, 2500.0, 1200.0), 2.0) * envolvente(n, 0.005, 0.05) * 0.7
    return twang + silbo


def cross():
    # A spinning palm cross: a band of air that rises as it goes, chopped fourteen times a
    # second by the turning blades.
    t = tiempo(0.55)
    n = len(t)
    aire = banda(ruido(n, 81), glide(n, 900.0, 2400.0), 2.5)
    giro = 0.35 + 0.65 * (0.5 + 0.5 * np.sin(TAU * 14.0 * t)) ** 2
    return aire * giro * campana(n, 0.06, 0.25)


def death():
    # The hero falls: a soft reedy tone sings a falling minor phrase (E, C, A) that sinks at its
    # end, over a low thud.
    notas = [(329.63, 0.0, 0.28), (261.63, 0.26, 0.28), (220.0, 0.52, 1.0)]
    partes = []
    for i, (f, t0, d) in enumerate(notas):
        n = int(d * SR)
        tt = np.arange(n) / SR
        tono = f * (1.0 + 0.006 * np.sin(TAU * 5.0 * tt))
        if i == len(notas) - 1:
            tono = tono * glide(n, 1.0, 0.8, 2.0)
        voz = paso_bajo(cuadrada(tono), 1400.0) * campana(n, 0.015, min(0.12, d / 2)) * envolvente(n, 0.0, d * 0.9)
        partes.append((t0, voz))
    m = int(0.3 * SR)
    partes.append((0.0, seno(glide(m, 90.0, 40.0)) * envolvente(m, 0.001, 0.08) * 0.8))
    return mezcla(*partes)


def emboscada():
    # An ambush closes: a low bell and, a moment later, a rough swelling roar a tritone above,
    # over a rumble of low noise.
    cb = campanada(196.0, 1.8, 91, brillo=0.7)
    t = tiempo(1.3)
    n = len(t)
    rugido = formantes(sierra(138.6 * (1.0 + 0.05 * np.sin(TAU * 4.0 * t))) * (1.0 + 0.4 * np.sin(TAU * 21.0 * t)),
                       600.0, 1050.0) * campana(n, 0.35, 0.6) * 0.7
    retumbo = paso_bajo(ruido(n, 92), 180.0) * campana(n, 0.2, 0.8) * 3.0
    return mezcla((0.0, cb), (0.08, rugido), (0.0, retumbo))


def enemy_die():
    # A small creature done for: a squeal falling from 700 to 140 Hz and a puff of noise.
    n = int(0.42 * SR)
    chillido = paso_bajo(cuadrada(glide(n, 700.0, 140.0, 0.6)), 2500.0) * envolvente(n, 0.002, 0.1)
    soplo = paso_bajo(ruido(n, 101), 1800.0) * envolvente(n, 0.004, 0.09) * 0.8
    return chillido * 0.7 + soplo


def fire():
    # A burst of fire: a roar of low-passed noise that opens fast and settles, sprinkled with
    # the crackle of small sparse clicks.
    n = int(0.8 * SR)
    rugido = paso_bajo(ruido(n, 111), glide(n, 4000.0, 600.0)) * envolvente(n, 0.03, 0.25)
    chispas = np.zeros(n)
    r = ruido(n, 112)
    donde = np.nonzero(r > 0.9993)[0]
    for k in donde:
        m = min(n - k, 200)
        chispas[k:k + m] += ruido(m, 113 + int(k)) * decae(m, 0.0007) * (0.5 + 0.5 * abs(r[k - 1]))
    chispas = paso_alto(chispas, 1500.0) * np.exp(-np.arange(n) / (0.4 * SR))
    return rugido * 1.4 + chispas * 0.9


def heal():
    # A healing chime: C, E, G and high C rung 70 ms apart on a bright sine with a little
    # octave above, each left to ring.
    partes = []
    for i, f in enumerate((1046.5, 1318.5, 1568.0, 2093.0)):
        n = int(0.8 * SR)
        tono = seno(f, n) + 0.25 * seno(2 * f, n) * decae(n, 0.08)
        partes.append((0.07 * i, tono * envolvente(n, 0.002, 0.22) * (0.9 - 0.1 * i)))
    return mezcla(*partes)


def hit():
    # A generic hit: a short sine thump (170 down to 60 Hz) under a click of low-passed noise;
    # short enough to be a tick at pitch 2 and a dull thump at 0.55.
    n = int(0.2 * SR)
    golpe = seno(glide(n, 170.0, 60.0, 0.5)) * envolvente(n, 0.0008, 0.045)
    chasquido = paso_bajo(ruido(n, 141), 4500.0) * envolvente(n, 0.0003, 0.012) * 1.3
    return golpe + chasquido


def holy_water():
    # Holy water: a glassy splash of high noise, a few bubbles (sines that chirp upward) and two
    # glass-like tones that ring it out.
    n = int(0.85 * SR)
    salpica = banda(ruido(n, 151), 3200.0, 1.5) * envolvente(n, 0.002, 0.07)
    partes = [(0.0, salpica)]
    for i, (t0, f) in enumerate(((0.03, 900.0), (0.07, 1300.0), (0.12, 1100.0), (0.2, 1600.0), (0.27, 1250.0))):
        m = int(0.06 * SR)
        partes.append((t0, seno(glide(m, f, f * 1.9)) * envolvente(m, 0.002, 0.015) * 0.5))
    vidrio = (seno(2093.0, n) * 0.3 + seno(3136.0, n) * 0.2) * envolvente(n, 0.01, 0.25)
    partes.append((0.0, vidrio))
    return mezcla(*partes)


def jump():
    # A jump: a quick rising whoosh of band-passed air with a soft tone lifting under it.
    n = int(0.24 * SR)
    aire = banda(ruido(n, 161), glide(n, 500.0, 1700.0), 2.0) * campana(n, 0.02, 0.15)
    tono = seno(glide(n, 240.0, 480.0)) * envolvente(n, 0.004, 0.06) * 0.35
    return aire + tono


def knife():
    # A thrown blade: a fast, thin swish of high air with a faint steel ring.
    n = int(0.22 * SR)
    centro = np.concatenate([glide(n // 2, 2200.0, 6000.0), glide(n - n // 2, 6000.0, 3000.0)])
    swish = banda(ruido(n, 171), centro, 3.0) * campana(n, 0.05, 0.12)
    anillo = (seno(3520.0, n) + 0.5 * seno(5270.0, n)) * envolvente(n, 0.003, 0.05) * 0.12
    return swish + anillo


def land():
    # A landing: a low thud, a sine falling from 120 to 50 Hz over dull low-passed noise. At 0.6
    # it beats hooves on the ground; at 0.45 and below it is a heartbeat.
    n = int(0.22 * SR)
    golpe = seno(glide(n, 120.0, 50.0, 0.5)) * envolvente(n, 0.001, 0.05)
    polvo = paso_bajo(ruido(n, 181), 350.0) * envolvente(n, 0.001, 0.03) * 2.2
    return golpe + polvo


def latido():
    # One heartbeat: a deep, round double-pulse of sine at 58 Hz and below (the game plays the
    # second, softer beat itself).
    n = int(0.32 * SR)
    golpe = seno(glide(n, 75.0, 40.0, 0.5)) * envolvente(n, 0.004, 0.06)
    eco = seno(glide(n, 60.0, 38.0, 0.5)) * envolvente(n, 0.006, 0.05) * 0.35
    cuerpo = paso_bajo(ruido(n, 191), 140.0) * envolvente(n, 0.003, 0.04) * 1.2
    return mezcla((0.0, golpe + cuerpo), (0.07, eco))


def latigo():
    # A whip crack: the lash swishing through the air, then the crack itself (a few
    # milliseconds of bright noise) with a short slap ringing after it.
    n = int(0.14 * SR)
    lash = banda(ruido(n, 201), glide(n, 600.0, 3500.0, 2.0), 2.0) * campana(n, 0.08, 0.01) * 0.5
    m = int(0.25 * SR)
    crack = paso_alto(ruido(m, 202), 1800.0) * envolvente(m, 0.0002, 0.006) * 2.5
    cola = banda(ruido(m, 203), 2500.0, 1.2) * envolvente(m, 0.002, 0.04) * 0.5
    return mezcla((0.0, lash), (0.135, crack + cola))


def machete():
    # A machete swing: a swish of air sweeping 1.2 to 4 kHz and a bright inharmonic steel ring
    # that catches at the end of the stroke.
    n = int(0.2 * SR)
    swish = banda(ruido(n, 211), glide(n, 1200.0, 4000.0), 2.2) * campana(n, 0.07, 0.08)
    m = int(0.3 * SR)
    acero = sum(a * seno(f, m) for f, a in ((2630.0, 0.5), (3950.0, 0.3), (5310.0, 0.2))) * envolvente(m, 0.001, 0.05)
    return mezcla((0.0, swish), (0.09, acero * 0.45))


def pickup():
    # A pick-up: two quick bright notes, E and the B above, on a sine with its twelfth.
    partes = []
    for i, f in enumerate((1318.5, 1975.5)):
        n = int(0.25 * SR)
        partes.append((0.065 * i, (seno(f, n) + 0.2 * seno(3 * f, n)) * envolvente(n, 0.002, 0.07)))
    return mezcla(*partes)


def piedra():
    # A stone striking: a hard, resonant knock at 1.9 kHz with a dull body under it and a smaller
    # second knock as it bounces.
    def toque(semilla, f, fuerza):
        n = int(0.09 * SR)
        return (banda(ruido(n, semilla), f, 9.0) * 2.5 + paso_bajo(ruido(n, semilla + 1), 600.0)) \
            * envolvente(n, 0.0003, 0.012) * fuerza
    return mezcla((0.0, toque(221, 1900.0, 1.0)), (0.055, toque(223, 2300.0, 0.4)))


def player_hurt():
    # The hero hurt: a short grunt, a voiced "uh" falling from 190 to 125 Hz, on a soft hit.
    t = tiempo(0.3)
    n = len(t)
    voz = formantes(sierra(glide(n, 190.0, 125.0)), 600.0, 1000.0) * campana(n, 0.015, 0.16)
    m = int(0.12 * SR)
    golpe = seno(glide(m, 150.0, 70.0)) * envolvente(m, 0.001, 0.03) * 0.7
    return mezcla((0.0, golpe), (0.01, voz * 1.2))


def rooster():
    # A rooster at dawn, "qui-qui-ri-quí": four voiced syllables on a nasal vowel, the last
    # one long, climbing and falling with a throaty rasp.
    silabas = [(0.0, 0.11, 560.0, 600.0), (0.14, 0.11, 620.0, 660.0), (0.28, 0.16, 700.0, 760.0),
               (0.47, 0.75, 820.0, 560.0)]
    partes = []
    for i, (t0, d, f0, f1) in enumerate(silabas):
        n = int(d * SR)
        tt = np.arange(n) / SR
        tono = np.concatenate([glide(n // 3, f0 * 0.9, f0), glide(n - n // 3, f0, f1, 1.5)])
        tono = tono * (1.0 + 0.02 * np.sin(TAU * 9.0 * tt))
        raspa = 1.0 + 0.3 * np.sin(TAU * 61.0 * tt)
        voz = formantes(sierra(tono) * raspa, 900.0, 1800.0, 3000.0)
        voz = voz + 0.15 * banda(ruido(n, 241 + i), 2500.0, 2.0)
        partes.append((t0, voz * campana(n, 0.012, min(0.2, d / 2.5))))
    return mezcla(*partes)


def sangre():
    # A wet splatter: three quick bursts of dull noise, each squelching down through a resonant
    # band from 900 to 250 Hz.
    partes = []
    for i, (t0, fuerza) in enumerate(((0.0, 1.0), (0.045, 0.6), (0.1, 0.4))):
        n = int(0.14 * SR)
        r = ruido(n, 251 + i)
        chapoteo = banda(r, glide(n, 900.0, 250.0), 3.0) * 1.5 + paso_bajo(r, 1200.0) * 0.6
        partes.append((t0, chapoteo * envolvente(n, 0.001, 0.03) * fuerza))
    return mezcla(*partes)


def select():
    # A menu tick: a 1.2 kHz sine blip with its octave, gone in 40 ms.
    n = int(0.07 * SR)
    return (seno(1200.0, n) + 0.3 * seno(2400.0, n)) * envolvente(n, 0.001, 0.012)


def text():
    # A typewriter blip: a soft, rounded 700 Hz square grain over a small key click.
    n = int(0.04 * SR)
    tono = paso_bajo(cuadrada(np.full(n, 700.0)), 2000.0) * envolvente(n, 0.001, 0.008)
    tecla = paso_alto(ruido(n, 281), 2000.0) * envolvente(n, 0.0002, 0.002) * 0.6
    return tono + tecla


def thunder():
    # Thunder: a near crack of bright noise, then a long rumble of deep noise that rolls in
    # several swells and fades; low and quiet it is a storm far away.
    t = tiempo(3.6)
    n = len(t)
    m = int(0.12 * SR)
    crack = paso_alto(ruido(m, 291), 1200.0) * envolvente(m, 0.0005, 0.025) * 0.9
    grave = paso_bajo(paso_bajo(ruido(n, 292), 160.0), 260.0)
    grave /= np.max(np.abs(grave))
    rodar = np.zeros(n)
    for t0, a, d in ((0.05, 1.0, 0.6), (0.5, 0.7, 0.9), (1.2, 0.55, 1.1), (2.0, 0.35, 1.4)):
        rodar += a * np.exp(-0.5 * ((t - t0 - d * 0.3) / (d * 0.35)) ** 2)
    medio = paso_bajo(ruido(n, 293), 900.0) * np.exp(-t / 0.35) * 0.6
    cuerpo = (grave * rodar * 1.4 + medio) * campana(n, 0.01, 1.0)
    return mezcla((0.0, cuerpo), (0.0, crack))


def verse():
    # The hero's "copla": a cuatro strummed down a D major chord, then a little plucked tune
    # climbing to the high D; Karplus-Strong strings, a warm body resonance under them.
    partes = []
    for i, f in enumerate((293.66, 369.99, 440.0, 587.33)):  # D4 F#4 A4 D5, strummed
        partes.append((0.018 * i, pulsar(f, 1.4, 301 + i, brillo=0.45) * 0.55))
    for i, (t0, f) in enumerate(((0.36, 659.25), (0.52, 739.99), (0.68, 880.0), (0.86, 1174.66))):
        partes.append((t0, pulsar(f, 0.9, 311 + i, brillo=0.7, caida=0.995) * 0.5))
    voz = mezcla(*partes)
    return voz + 0.4 * banda(voz, 300.0, 2.0)


def whistle():
    # The Silbón's whistle: a breathy human whistle sliding down a scale from B6 to C6, each
    # step a glide with a little vibrato. Pitched up it shrieks like a bat or a vulture.
    pasos = [1975.5, 1760.0, 1568.0, 1396.9, 1318.5, 1174.7, 1046.5]
    por_paso = 0.26
    n = int(len(pasos) * por_paso * SR)
    t = np.arange(n) / SR
    k = np.minimum((t / por_paso).astype(int), len(pasos) - 1)
    dentro = (t - k * por_paso) / por_paso
    siguiente = np.minimum(k + 1, len(pasos) - 1)
    desliza = np.clip((dentro - 0.7) / 0.3, 0.0, 1.0)
    f = np.array(pasos)[k] * (np.array(pasos)[siguiente] / np.array(pasos)[k]) ** desliza
    f = f * (1.0 + 0.012 * np.sin(TAU * 5.5 * t))
    tono = seno(f) + 0.06 * seno(2 * f)
    aliento = banda(ruido(n, 321), f, 12.0) * 0.5 + banda(ruido(n, 322), 3000.0, 1.0) * 0.04
    return (tono + aliento) * campana(n, 0.08, 0.5) * (0.85 + 0.15 * np.sin(TAU * 0.8 * t))


EFECTOS = {f.__name__: f for f in (
    anima, bell, boss_die, boss_hit, boss_roar, candle, china, cross, death, emboscada, enemy_die,
    fire, heal, hit, holy_water, jump, knife, land, latido, latigo, machete, pickup, piedra,
    player_hurt, rooster, sangre, select, text, thunder, verse, whistle)}


# ---------------------------------------------------------------- finishing and writing

def acabar(x):
    """DC out, trailing silence trimmed, both ends faded, peak at PICO_DB, 16-bit samples."""
    x = paso_alto(np.asarray(x, dtype=np.float64), 25.0)
    umbral = np.max(np.abs(x)) * 10 ** (SILENCIO_DB / 20)
    ultimo = int(np.nonzero(np.abs(x) > umbral)[0][-1]) + 1
    x = x[:min(len(x), ultimo + int(FADE_OUT * SR))]
    a, b = int(FADE_IN * SR), int(FADE_OUT * SR)
    x[:a] *= np.sin(0.5 * np.pi * np.arange(a) / a) ** 2
    x[-b:] *= np.cos(0.5 * np.pi * np.arange(1, b + 1) / b) ** 2
    x *= 10 ** (PICO_DB / 20) / np.max(np.abs(x))
    return np.round(x * 32767.0).astype("<i2")


def escribir(ruta, muestras):
    with wave.open(ruta, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(muestras.tobytes())


def construir(salida, nombres):
    os.makedirs(salida, exist_ok=True)
    for nombre in nombres:
        escribir(os.path.join(salida, nombre + ".wav"), acabar(EFECTOS[nombre]()))


def comprobar(nombres):
    """Rebuilds into a scratch folder and compares byte for byte with assets/audio/."""
    malos = []
    with tempfile.TemporaryDirectory() as tmp:
        construir(tmp, nombres)
        for nombre in nombres:
            ruta = os.path.join(DEFAULT_OUTPUT, nombre + ".wav")
            with open(os.path.join(tmp, nombre + ".wav"), "rb") as f:
                nuevo = f.read()
            viejo = open(ruta, "rb").read() if os.path.exists(ruta) else None
            if viejo != nuevo:
                malos.append(nombre)
    for nombre in malos:
        print("efectos: assets/audio/%s.wav no coincide con su receta (regenerar con tools/sonido/efectos.py)" % nombre)
    if malos:
        return 1
    print("efectos: %d archivos coinciden con sus recetas" % len(nombres))
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--salida", default=DEFAULT_OUTPUT)
    p.add_argument("--solo", nargs="*", help="only these effects")
    p.add_argument("--comprobar", action="store_true", help="rebuild and compare with assets/audio")
    a = p.parse_args()
    nombres = a.solo or sorted(EFECTOS)
    for n in nombres:
        if n not in EFECTOS:
            sys.exit("efectos: no hay receta para '%s'" % n)
    if a.comprobar:
        return comprobar(nombres)
    construir(a.salida, nombres)
    return 0


if __name__ == "__main__":
    sys.exit(main())
