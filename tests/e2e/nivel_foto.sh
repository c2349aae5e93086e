# The level screen from the command line: the test room with the hero in it, photographed;
# and an arena whose boss does not exist gives itself up.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr sala 120 --headless --jornada=0 "--foto=$OUT/h.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "sala: código $RC"
tiene_linea sala "FOTO $OUT/h.png ok"
[ "$(tamano_png "$OUT/h.png")" = "640 360" ] || fallo "h.png mide $(tamano_png "$OUT/h.png")"
no_tiene sala "no tiene niveles"

# A boss name without a component: the entry runs without it and the day is won. The line
# names the campaign row's boss.
correr sin_jefe 120 --headless --jornada=0 --jefe --jefe_id=nadie "--foto=$OUT/j.png" --foto_cuadros=240
[ "$RC" -eq 0 ] || fallo "sin_jefe: código $RC"
tiene_linea sin_jefe "arena sin jefe (jinete): se da por vencido"
tiene_linea sin_jefe "FOTO $OUT/j.png ok"

# A boss name that is not a plain name is never looked up as a path.
correr ruta_jefe 120 --headless --jornada=0 --jefe "--jefe_id=../jefes/jinete" "--foto=$OUT/r.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "ruta_jefe: código $RC"
tiene_linea ruta_jefe "arena sin jefe (jinete): se da por vencido"
echo "nivel_foto: bien"
