# Every kind of file the game reads from its own tree, each in turn replaced by a FIFO, a
# folder, a file far over its kind's cap and a damaged one: the run must go on to its picture
# (the missing-asset fallback), print a warning naming the file and the fault, end with 0 well
# within a few clean runs' time (a hang is caught; a loaded machine's spikes of a second or two
# are not faults), and stay small. The large files are sparse: they cost no disk.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
command -v /usr/bin/time >/dev/null || fallo "falta /usr/bin/time (scripts/instalar-dependencias.sh lo instala)"

# A tree of links to the game's own files, the binary beside it (it finds its tree there).
ARBOL=$OUT/arbol
mkdir -p "$ARBOL"
cp -rs "$RAIZ/data" "$RAIZ/assets" "$ARBOL/"
cp "$BIN" "$ARBOL/evaristeo"
BIN=$ARBOL/evaristeo

# Sanitizer builds reserve terabytes of address space and cannot run under the cap.
LIMITE="ulimit -v 1048576;"
SANEADO=""
! grep -q __asan_init "$BIN" || { LIMITE=""; SANEADO=1; }
RSS_MAX_KB=$((200 * 1024))

# corrida <name> args...: runs the game headless; $RC, $SEG (seconds), $RSS (KiB), and its
# output in $OUT/<name>.out and .err.
corrida() {
    local nombre=$1; shift
    set +e
    /usr/bin/time -o "$OUT/$nombre.time" -f "%e %M" \
        timeout 60 bash -c "$LIMITE exec \"\$0\" \"\$@\"" "$BIN" --headless "$@" >"$OUT/$nombre.out" 2>"$OUT/$nombre.err"
    RC=$?
    set -e
    [ "$RC" -ne 124 ] || fallo "$nombre: no terminó en 60 s"
    read -r SEG RSS < <(tail -n 1 "$OUT/$nombre.time")
}

# A WAV header (mono, 16 bits, 44100 Hz) for `bytes` of samples, then the file made that long.
wav_largo() {
    local f=$1 bytes=$2
    python3 - "$f" "$bytes" <<'EOF'
import struct, sys
f, n = sys.argv[1], int(sys.argv[2])
with open(f, "wb") as o:
    o.write(b"RIFF" + struct.pack("<I", min(n + 36, 0xFFFFFFFF)) + b"WAVE")
    o.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16))
    o.write(b"data" + struct.pack("<I", min(n, 0xFFFFFFFF)))
EOF
    truncate -s $((bytes + 44)) "$f"
}

# plantar <relative path> <fault>: puts the hostile thing in place of the file.
plantar() {
    local f=$ARBOL/$1
    rm -rf "$f"
    case $2 in
        fifo) mkfifo "$f" ;;
        carpeta) mkdir "$f" ;;
        grande:*) truncate -s "${2#grande:}" "$f" ;;
        wav:*) wav_largo "$f" "${2#wav:}" ;;
        texto:*) printf '%s' "${2#texto:}" >"$f" ;;
        *) fallo "falla desconocida $2" ;;
    esac
}
devolver() { rm -rf "${ARBOL:?}/$1"; ln -s "$RAIZ/$1" "$ARBOL/$1"; }

# The runs: a day played by itself, the same day's start (a day left without rooms sends the
# game back to the title, where --auto would stop), and the songbook.
declare -A CORRIDA=(
    [dia]="--auto --jornada=1 --foto_cuadros=240"
    [inicio]="--jornada=1 --foto_cuadros=240"
    [cancionero]="--pantalla=cancionero --foto_cuadros=30"
)
declare -A BASE
for c in dia inicio cancionero; do
    read -ra args <<<"${CORRIDA[$c]}"
    corrida "limpia_$c" "${args[@]}" --foto="$OUT/limpia_$c.png"
    [ "$RC" -eq 0 ] || { cat "$OUT/limpia_$c.err" >&2; fallo "la corrida limpia $c terminó con $RC"; }
    tiene_linea "limpia_$c" "FOTO $OUT/limpia_$c.png ok"
    [ ! -s "$OUT/limpia_$c.err" ] || { cat "$OUT/limpia_$c.err" >&2; fallo "la corrida limpia $c avisa"; }
    BASE[$c]=$SEG
    RSS_LIMPIA=$(( ${RSS_LIMPIA:-0} > RSS ? ${RSS_LIMPIA:-0} : RSS ))
    echo "corrida limpia $c: $SEG s, $RSS KiB"
done
# Under the sanitizers the shadow memory and the quarantine of freed blocks come on top of the
# game's own: there the bound is the clean runs' peak and 64 MiB more (a whole read of any of
# the large files below is more than that).
[ -z "$SANEADO" ] || RSS_MAX_KB=$((RSS_LIMPIA + 64 * 1024))

# kind | file | run | fault | what the warning says, on stderr or stdout (%f: the file's whole
# path; "-": nothing at all, as for a track of hours, which is streamed)
CASOS=(
    "textos|data/textos.json|dia|fifo|%f: no es un archivo normal"
    "textos|data/textos.json|dia|carpeta|%f: no es un archivo normal"
    "textos|data/textos.json|dia|grande:100M|%f: pasa de 4 MiB"
    "textos|data/textos.json|dia|texto:{\"jornadas\": [{\"n\": 1, \"titulo\": 7}|%f: JSON mal formado en la línea 1"
    "textos|data/textos.json|dia|texto:{\"jornadas\": [{\"n\": 1, \"titulo\": 7}]}|%f: jornadas[0].titulo no es un texto"
    "nivel|data/niveles/j01.txt|inicio|fifo|%f: no es un archivo normal"
    "nivel|data/niveles/j01.txt|inicio|carpeta|%f: no es un archivo normal"
    "nivel|data/niveles/j01.txt|inicio|grande:300M|%f: pasa de 1 MiB"
    "nivel|data/niveles/j01.txt|inicio|texto:basura sin sala alguna|la jornada 1 no tiene niveles: data/niveles/j01.txt"
    "catalogo|data/canciones.json|cancionero|fifo|%f: no es un archivo normal"
    "catalogo|data/canciones.json|cancionero|carpeta|%f: no es un archivo normal"
    "catalogo|data/canciones.json|cancionero|grande:100M|%f: pasa de 4 MiB"
    "catalogo|data/canciones.json|cancionero|texto:[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[|%f: JSON anidado a más de 64 niveles"
    "descripcion|assets/sprites/jug_idle.json|dia|fifo|%f: no es un archivo normal"
    "descripcion|assets/sprites/jug_idle.json|dia|carpeta|%f: no es un archivo normal"
    "descripcion|assets/sprites/jug_idle.json|dia|grande:50M|%f: pasa de 4 KiB"
    "descripcion|assets/sprites/jug_idle.json|dia|texto:{\"fw\": 1e400, \"fh\": 0, \"n\": 1000000}|%f: «fw» no es un número"
    "imagen|assets/bg/j01_lejos.png|dia|fifo|%f: no es un archivo normal"
    "imagen|assets/bg/j01_lejos.png|dia|carpeta|%f: no es un archivo normal"
    "imagen|assets/bg/j01_lejos.png|dia|grande:100M|%f: pasa de 32 MiB"
    "imagen|assets/bg/j01_lejos.png|dia|texto:esto no es un PNG|%f"
    "efecto|assets/audio/machete.wav|dia|fifo|%f: not a regular file"
    "efecto|assets/audio/machete.wav|dia|carpeta|%f: not a regular file"
    "efecto|assets/audio/machete.wav|dia|wav:2000000000|%f is longer than 10 s; left out"
    "efecto|assets/audio/machete.wav|dia|texto:RIFF basura|%f"
    "pista|assets/audio/cancion_j01.ogg|dia|fifo|%f: not a regular file"
    "pista|assets/audio/cancion_j01.ogg|dia|carpeta|%f: not a regular file"
    "pista|assets/audio/cancion_j01.ogg|dia|texto:OggS basura|%f"
    "pista|assets/audio/cancion_j01.ogg|dia|wav:2000000000|-"
    "letra|assets/fonts/pixel.ttf|dia|fifo|%f: no es un archivo normal"
    "letra|assets/fonts/pixel.ttf|dia|carpeta|%f: no es un archivo normal"
    "letra|assets/fonts/pixel.ttf|dia|grande:100M|%f: pasa de 4 MiB"
    "letra|assets/fonts/pixel.ttf|dia|texto:esto no es una letra|%f"
)
i=0
for caso in "${CASOS[@]}"; do
    IFS='|' read -r -d '' tipo archivo corre falla aviso <<<"$caso" || true
    aviso=${aviso%$'\n'}
    i=$((i + 1))
    nombre="caso$i"
    plantar "$archivo" "$falla"
    read -ra args <<<"${CORRIDA[$corre]}"
    base=${BASE[$corre]}
    corrida "$nombre" "${args[@]}" --foto="$OUT/$nombre.png"
    devolver "$archivo"
    que="$tipo ${falla%%:*} ($archivo)"
    [ "$RC" -eq 0 ] || { tail -n 5 "$OUT/$nombre.err" >&2; fallo "$que: código $RC"; }
    tiene_linea "$nombre" "FOTO $OUT/$nombre.png ok"
    if [ "$aviso" = - ]; then
        [ ! -s "$OUT/$nombre.err" ] || { cat "$OUT/$nombre.err" >&2; fallo "$que: avisa"; }
    else
        aviso=${aviso//%f/$ARBOL/$archivo}
        grep -qF -- "$aviso" "$OUT/$nombre.err" "$OUT/$nombre.out" \
            || { cat "$OUT/$nombre.err" >&2; fallo "$que: falta el aviso '$aviso'"; }
    fi
    [ "$RSS" -le "$RSS_MAX_KB" ] || fallo "$que: $RSS KiB en memoria"
    awk -v s="$SEG" -v b="$base" 'BEGIN { exit !(s <= 3 * b + 5) }' || fallo "$que: tardó $SEG s (la corrida limpia, $base s)"
    echo "$que: bien, $SEG s, $RSS KiB"
done
echo "archivos_hostiles: bien"
