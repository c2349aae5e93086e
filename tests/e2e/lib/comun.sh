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
