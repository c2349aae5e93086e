# The route run against a small resource tree of its own (the binary copied beside it): a day
# without its level file ends the run with 1 before any day is won and with 0 after one; a room
# without an exit ends it with 1 instead of leaving the hero there forever.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

ARBOL=$OUT/arbol
mkdir -p "$ARBOL"
cp "$BIN" "$ARBOL/evaristeo"
cp -r "$(dirname "$0")/../fixtures/recorrido/data" "$ARBOL/data"
BIN=$ARBOL/evaristeo

correr vacio 60 --headless --auto --jornada=5
[ "$RC" -eq 1 ] || fallo "vacio: código $RC"
tiene_linea vacio "RECORRIDO_VACIO: la jornada 5 no tiene niveles (data/niveles/j05.txt)"
no_tiene vacio "RECORRIDO_OK"

correr un_dia 60 --headless --auto --jornada=4
[ "$RC" -eq 0 ] || fallo "un_dia: código $RC"
tiene_linea un_dia "jornada 4 superada"
tiene_linea un_dia "recorrido automatico: 1 jornada(s); la jornada 5 no tiene niveles"
[ "$(tail -n 1 "$OUT/un_dia.out")" = "RECORRIDO_OK" ] || fallo "un_dia: no termina con RECORRIDO_OK"

correr cerrada 60 --headless --auto --jornada=6
[ "$RC" -eq 1 ] || fallo "cerrada: código $RC"
[ "$(cat "$OUT/cerrada.out")" = "AUTO_AVISO: la sala 0 no tiene salida (X)" ] || fallo "cerrada: $(cat "$OUT/cerrada.out")"
echo "recorrido_arbol: bien"
