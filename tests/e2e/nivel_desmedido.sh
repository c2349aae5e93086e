# A level file with a room far larger than any real one (a 40 000-cell row): the reader leaves
# the room out with a message naming the file and the room, and the day goes on with the
# others, under a memory cap that building the huge room would blow through.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

ARBOL=$OUT/arbol
mkdir -p "$ARBOL/data/niveles"
cp "$BIN" "$ARBOL/evaristeo"
BIN=$ARBOL/evaristeo
{
    echo "@sala enorme"
    printf '.%.0s' $(seq 40000); echo
    printf '#%.0s' $(seq 40000); echo
    echo "@sala corta"
    echo "......................"
    echo "..P.................X."
    echo "######################"
} >"$ARBOL/data/niveles/j04.txt"
[ "$(stat -c %s "$ARBOL/data/niveles/j04.txt")" -gt 80000 ] || fallo "el archivo de prueba es muy chico"

# Sanitizer builds reserve terabytes of address space and cannot run under the cap.
LIMITE="ulimit -v 1048576;"
! grep -q __asan_init "$BIN" || LIMITE=""
set +e
timeout 120 bash -c "$LIMITE exec \"\$0\" --headless --auto --jornada=4" "$BIN" >"$OUT/enorme.out" 2>"$OUT/enorme.err"
RC=$?
set -e
[ "$RC" -ne 124 ] || fallo "no terminó solo"
grep -qF "data/niveles/j04.txt: la sala 'enorme' mide 40000 x 2 celdas" "$OUT/enorme.err" \
    || { cat "$OUT/enorme.err" >&2; fallo "falta el aviso de la sala rechazada"; }
tiene_linea enorme "jornada 4 superada"
[ "$RC" -eq 0 ] || fallo "código $RC"
echo "nivel_desmedido: bien"
