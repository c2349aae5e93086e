# The story screens' roads in automatic runs: each screen started from the command line hands
# over by itself and prints its flow line; the credits end the run with RECORRIDO_OK; a retry from
# the game-over screen gives the level its data back with `reintento`; the verse screen hands the
# day to the legend reader, after which come the next day's title card, or the ending after day 10,
# and the screens take their screenshots.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# orden <name> <line>...: the lines are in the output in this order (others may lie between).
orden() {
    local nombre=$1 previa=0 n
    shift
    for l in "$@"; do
        n=$(grep -nxF -- "$l" "$OUT/$nombre.out" | head -1 | cut -d: -f1)
        [ -n "$n" ] || { cat "$OUT/$nombre.out" >&2; fallo "$nombre: falta '$l'"; }
        [ "$n" -gt "$previa" ] || fallo "$nombre: '$l' llega antes de lo que debe"
        previa=$n
    done
}

correr final 60 --headless --auto --pantalla=final
[ "$RC" -eq 0 ] || fallo "final: código $RC"
orden final "FLUJO final j1 -> creditos (jornada 1, sala 0)" "RECORRIDO_OK"
[ "$(tail -n 1 "$OUT/final.out")" = "RECORRIDO_OK" ] || fallo "final: no termina con RECORRIDO_OK"
[ "$(grep -c '^FLUJO' "$OUT/final.out")" -eq 1 ] || fallo "final: el fin de los créditos no escribe línea de flujo"

# The prologue opened from the command line starts day 1 through empezar_jornada; its card opens
# the level, which plays on.
hasta_linea prologo 120 "EMBOSCADA_ABIERTA j01_s0_0" --headless --auto --pantalla=prologo
orden prologo "FLUJO prologo j1 -> tarjeta (empezar_jornada 1) (jornada 1, sala 0)" \
    "FLUJO tarjeta j1 -> nivel (jornada 1, sala 0)" "EMBOSCADA_ABIERTA j01_s0_0"

hasta_linea gameover 120 "EMBOSCADA_ABIERTA j01_s0_0" --headless --auto --pantalla=gameover
orden gameover 'FLUJO gameover j1 -> nivel (jornada 1, sala 0) datos={"reintento":true}' "EMBOSCADA_ABIERTA j01_s0_0"
# A death in the first day's opening: the level gets both back.
hasta_linea reintento 120 "EMBOSCADA_ABIERTA j01_s0_0" --headless --auto --pantalla=gameover --datos=arranque
tiene_linea reintento 'FLUJO gameover j1 -> nivel (jornada 1, sala 0) datos={"arranque":"1","reintento":true}'

# The verse of day 4 hands the day to the legend reader, which starts day 5's card.
hasta_linea verso4 120 "FLUJO tarjeta j5 -> nivel (jornada 5, sala 0)" --headless --auto --pantalla=verso --jornada=4
orden verso4 'FLUJO verso j4 -> leyenda (jornada 4, sala 0) datos={"jornada":4}' "FLUJO leyenda j4 -> tarjeta j5" \
    "FLUJO tarjeta j5 -> nivel (jornada 5, sala 0)"

# And that of day 10, through the legend, the ending; every moment of the four screens is
# photographed (the legend's nine pages by their number).
correr verso10 120 --headless --auto --pantalla=verso --jornada=10 "--capturas=$OUT/fotos"
[ "$RC" -eq 0 ] || fallo "verso10: código $RC"
orden verso10 'FLUJO verso j10 -> leyenda (jornada 10, sala 0) datos={"jornada":10}' "FLUJO leyenda j10 -> final" \
    "FLUJO final j10 -> creditos (jornada 10, sala 0)" "RECORRIDO_OK"
k=1
for m in verso_j10_paso0 verso_j10_paso1 leyenda_diablo_0 leyenda_diablo_1 leyenda_diablo_2 leyenda_diablo_3 \
    leyenda_diablo_4 leyenda_diablo_5 leyenda_diablo_6 leyenda_diablo_7 leyenda_diablo_8 final final_copla creditos; do
    f=$(printf '%s/fotos/pantalla_%02d_%s.png' "$OUT" "$k" "$m")
    [ -f "$f" ] || { ls "$OUT/fotos" >&2; fallo "verso10: falta $f"; }
    [ "$(tamano_png "$f")" = "640 360" ] || fallo "$f mide $(tamano_png "$f")"
    k=$((k + 1))
done
[ "$(ls "$OUT/fotos" | wc -l)" -eq 14 ] || fallo "verso10: sobran capturas: $(ls "$OUT/fotos")"

# Day 0's verse goes back to the title screen (which starts a new game in automatic runs).
hasta_linea verso0 120 "FLUJO verso j0 -> titulo (jornada 0, sala 0)" --headless --auto --pantalla=verso --jornada=0
echo "relato_flujo: bien"
