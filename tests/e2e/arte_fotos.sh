# The art in the game: the test room and the first room of each of the ten days, photographed
# headless. Three pictures are kept as reviewed goldens: the test room (the hero and the plains
# ground), a town room of day 4 (cobbles, a raised step and deep rock) and the cave of day 10.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr sala 120 --headless --jornada=0 "--foto=$OUT/sala.png" --foto_cuadros=60
[ "$RC" -eq 0 ] || fallo "sala: código $RC"
tiene_linea sala "FOTO $OUT/sala.png ok"
como_golden "$OUT/sala.png" arte_sala_pruebas

for j in 1 2 3 4 5 6 7 8 9 10; do
    correr "j$j" 120 --headless "--jornada=$j" "--foto=$OUT/j$j.png" --foto_cuadros=60
    [ "$RC" -eq 0 ] || fallo "j$j: código $RC"
    tiene_linea "j$j" "FOTO $OUT/j$j.png ok"
    [ "$(tamano_png "$OUT/j$j.png")" = "640 360" ] || fallo "j$j.png mide $(tamano_png "$OUT/j$j.png")"
done
como_golden "$OUT/j10.png" arte_j10

correr j4s2 120 --headless --jornada=4 --sala=2 "--foto=$OUT/j4s2.png" --foto_cuadros=60
[ "$RC" -eq 0 ] || fallo "j4s2: código $RC"
tiene_linea j4s2 "FOTO $OUT/j4s2.png ok"
como_golden "$OUT/j4s2.png" arte_j04_pueblo
echo "arte_fotos: bien"
