# The touch controls on the test room, placed inside the safe margins: the least margins and
# wide ones given on the command line.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr tactil 120 --headless --tactil --jornada=0 "--foto=$OUT/t.png" --foto_cuadros=90
[ "$RC" -eq 0 ] || fallo "tactil: código $RC"
tiene_linea tactil "FOTO $OUT/t.png ok"
como_golden "$OUT/t.png" tactil

correr margen 120 --headless --tactil --margen=40,20,40,20 --jornada=0 "--foto=$OUT/m.png" --foto_cuadros=90
[ "$RC" -eq 0 ] || fallo "margen: código $RC"
tiene_linea margen "FOTO $OUT/m.png ok"
como_golden "$OUT/m.png" tactil_margen

# Without the flag, no controls are drawn over the room.
correr sin 120 --headless --jornada=0 "--foto=$OUT/s.png" --foto_cuadros=90
"$(dirname "$BIN")/comparar_png" "$OUT/t.png" "$OUT/s.png" 8 200 "$OUT/igual.png" \
    && fallo "sin: la foto sin --tactil es igual a la de los controles"
echo "tactil_foto: bien"
