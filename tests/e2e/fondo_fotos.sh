# The room backgrounds of the ten days, photographed headless after five seconds of play: each
# day's own far and middle pictures, fog, motes and silhouettes. Every photo must differ from
# every other; two are kept as reviewed goldens: the moonless plains of day 1 (stars, palms,
# circling birds, grass in front) and the storm of day 6 (rain, heavy clouds, the ranch).
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

for j in 1 2 3 4 5 6 7 8 9 10; do
    correr "j$j" 120 --headless "--jornada=$j" "--foto=$OUT/j$j.png" --foto_cuadros=300
    [ "$RC" -eq 0 ] || fallo "j$j: código $RC"
    tiene_linea "j$j" "FOTO $OUT/j$j.png ok"
    [ "$(tamano_png "$OUT/j$j.png")" = "640 360" ] || fallo "j$j.png mide $(tamano_png "$OUT/j$j.png")"
done
# No two days look alike: more than 20000 pixels of any two photos differ.
for a in 1 2 3 4 5 6 7 8 9 10; do
    for b in 1 2 3 4 5 6 7 8 9 10; do
        [ "$a" -lt "$b" ] || continue
        if "$(dirname "$BIN")/comparar_png" "$OUT/j$a.png" "$OUT/j$b.png" 24 20000 "$OUT/d$a-$b.png" 2>/dev/null; then
            fallo "los fondos de las jornadas $a y $b se parecen demasiado"
        fi
    done
done
como_golden "$OUT/j1.png" fondo_j01
como_golden "$OUT/j6.png" fondo_j06
echo "fondo_fotos: bien"
