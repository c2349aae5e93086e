# The bosses of Juan Machete, the Sayona and the dwarf in the level's own automatic run: from
# the boss room of day 6 on, each falls to the route run's fighter within its 150 s, the clash of
# blades is printed on day 6, the fights are photographed, and the run ends with RECORRIDO_OK.
# With --gesto each falls as its fight starts and prints the start of its gesture.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr pelea 500 --headless --auto --jornada=6 --jefe "--capturas=$OUT/fotos"
[ "$RC" -eq 0 ] || fallo "pelea: código $RC"
for d in 6 7 8; do
    tiene_linea pelea "jornada $d superada"
    tiene_linea pelea "CAPTURA $OUT/fotos/j0${d}_s5_pelea2.png ok"
    [ "$(tamano_png "$OUT/fotos/j0${d}_s5_pelea2.png")" = "640 360" ] || fallo "j0${d}_s5_pelea2.png no mide 640 x 360"
done
grep -qE '^CHOQUE_MACHETES x_jefe=[0-9]+ fase=[12]$' "$OUT/pelea.out" || fallo "pelea: ningún choque de machetes"
grep -qE '^CHOQUE_RETROCESO jugador [+-][0-9]+ px, jefe en [0-9]+$' "$OUT/pelea.out" || fallo "pelea: falta la medida del choque"
for id in juanmachete sayona enano; do no_tiene pelea "el jefe $id sigue en pie"; done
no_tiene pelea "sigue viva"
[ "$(tail -n 1 "$OUT/pelea.out")" = "RECORRIDO_OK" ] || fallo "pelea: no termina con RECORRIDO_OK"

hasta_linea gesto 300 "jornada 8 superada" --headless --auto --jornada=6 --jefe --gesto
for id in juanmachete sayona enano; do
    grep -qE "^GESTO_INICIO $id cuadro [0-9]+$" "$OUT/gesto.out" || fallo "gesto: falta GESTO_INICIO $id"
done
no_tiene gesto "CHOQUE_MACHETES"
echo "jefes_machete_sayona_enano: bien"
