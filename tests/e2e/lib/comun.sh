# Helpers shared by the end-to-end scripts, which source this file.

fallo() { echo "FALLO: $*" >&2; exit 1; }

# preparar <binary> <output dir>: absolute $BIN and $OUT, an empty $OUT, and a user-data folder
# inside it so no run touches the real one.
preparar() {
    BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    OUT=$(mkdir -p "$2" && cd "$2" && pwd)
    rm -rf "${OUT:?}" && mkdir -p "$OUT"
    export XDG_DATA_HOME="$OUT/xdg"
}

# correr <name> <seconds> args... : runs the game, keeps stdout in $OUT/<name>.out and the exit
# code in $RC; a run that hangs past its time limit is a failure.
correr() {
    local nombre=$1 limite=$2; shift 2
    set +e
    timeout "$limite" "$BIN" "$@" >"$OUT/$nombre.out" 2>"$OUT/$nombre.err"
    RC=$?
    set -e
    [ "$RC" -ne 124 ] || fallo "$nombre: no terminó en $limite s"
}

# hasta_linea <name> <seconds> <exact line> args... : runs the game until it prints that line, then
# stops it (a route run over the whole campaign takes minutes; most checks need only its start).
# Output in $OUT/<name>.out; the line not printed within the time, or never, is a failure.
hasta_linea() {
    local nombre=$1 limite=$2 linea=$3 t=0
    shift 3
    "$BIN" "$@" >"$OUT/$nombre.out" 2>"$OUT/$nombre.err" &
    local pid=$!
    while ! grep -qxF -- "$linea" "$OUT/$nombre.out"; do
        kill -0 "$pid" 2>/dev/null || break
        [ "$t" -lt "$limite" ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; fallo "$nombre: '$linea' no llegó en $limite s"; }
        sleep 1
        t=$((t + 1))
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -qxF -- "$linea" "$OUT/$nombre.out" || { cat "$OUT/$nombre.out" >&2; fallo "$nombre: terminó sin '$linea'"; }
}

# tiene_linea <name> <exact line>
tiene_linea() { grep -qxF -- "$2" "$OUT/$1.out" || { cat "$OUT/$1.out" >&2; fallo "$1: falta la línea '$2'"; }; }
no_tiene() { ! grep -qF -- "$2" "$OUT/$1.out" || fallo "$1: sobra '$2'"; }

# tamano_png <file>: prints "width height" from the PNG header.
tamano_png() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fallo "$1 no es un PNG"
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    echo "$w $h"
}

# como_golden <picture> <name> [tolerance] [max_bad]: the picture must match the reviewed golden
# tests/e2e/golden/<name>.png. A mismatch leaves $OUT/<name>.new.png (in the build folder) for
# review. A missing golden fails; EVA_REGENERAR_GOLDEN=1 writes it instead, for review, and is
# the only way a golden is ever written.
GOLDEN_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/golden"
como_golden() {
    local foto=$1 nombre=$2 tol=${3:-24} malos=${4:-200}
    local golden="$GOLDEN_DIR/$nombre.png"
    if [ "${EVA_REGENERAR_GOLDEN:-}" = "1" ]; then
        cp "$foto" "$golden"
        echo "golden $golden escrito: revísalo" >&2
        return 0
    fi
    [ -f "$golden" ] || fallo "falta el golden $golden (EVA_REGENERAR_GOLDEN=1 lo escribe para revisarlo)"
    "$(dirname "$BIN")/comparar_png" "$foto" "$golden" "$tol" "$malos" "$OUT/$nombre.new.png" \
        || fallo "$foto no coincide con $golden"
}

# A private virtual X server for a windowed run, on a display number the server chooses: DISPLAY
# points at it, sound goes nowhere, and the server (and the game in $JUEGO, when one runs) is
# stopped when the script ends. Under the sanitizers, the drivers SDL opens for a real window and
# closes again leave allocations behind in modules already gone (no symbols to suppress them by):
# the leak check is left to the headless runs.
servidor_x() {
    command -v Xvfb >/dev/null || fallo "falta Xvfb (scripts/instalar-dependencias.sh lo instala)"
    command -v xdotool >/dev/null || fallo "falta xdotool (scripts/instalar-dependencias.sh lo instala)"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.err" &
    XVFB=$!
    JUEGO=""
    trap 'kill $XVFB ${JUEGO:-} 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [ -s "$OUT/display" ] && break; sleep 0.1; done
    [ -s "$OUT/display" ] || fallo "Xvfb no arrancó: $(cat "$OUT/xvfb.err")"
    ! grep -q __asan_init "$BIN" || export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export DISPLAY=":$(cat "$OUT/display")" SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER
}
