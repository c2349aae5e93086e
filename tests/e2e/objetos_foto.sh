# The world objects of the test room, photographed at the start: the chapel, the candles with
# their flames, the food on its marks; and compared with the reviewed golden picture.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr objetos 120 --headless --jornada=0 "--foto=$OUT/o.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "objetos: código $RC"
tiene_linea objetos "FOTO $OUT/o.png ok"
! grep -qF "tipo desconocido" "$OUT/objetos.err" || fallo "objetos: un tipo de objeto desconocido"
como_golden "$OUT/o.png" objetos_sala_pruebas 24 400
echo "objetos_foto: bien"
