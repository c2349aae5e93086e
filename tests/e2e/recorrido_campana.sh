# The automatic run over the shipped campaign from a plain start: the opening, the title screen,
# a new game, the first day's opening room and the prologue, then every day with its title card,
# its rooms, its boss, its verse and its legend, the ending and the credits, which end it with
# "RECORRIDO_OK"; each story moment is photographed once. With a screenshot folder every playable
# room of day 0 is photographed on entry and at its middle; a folder that cannot be made is
# reported on every shot and the run still ends well.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# Every boss and every ambush of the campaign is fought: room for the sanitizer build on a loaded machine.
correr campana 1200 --headless --auto "--capturas=$OUT/campana"
[ "$RC" -eq 0 ] || fallo "campana: código $RC"
for d in 1 2 3 4 5 6 7 8 9 10; do tiene_linea campana "jornada $d superada"; done
[ "$(tail -n 1 "$OUT/campana.out")" = "RECORRIDO_OK" ] || fallo "campana: no termina con RECORRIDO_OK"
tiene_linea campana "FLUJO apertura j1 -> titulo (jornada 1, sala 0)"
tiene_linea campana "FLUJO prologo j1 -> tarjeta (jornada 1, sala 1)"
for d in 1 2 3 4 5 6 7 8 9 10; do tiene_linea campana "FLUJO tarjeta j$d -> nivel (jornada $d, sala $([ "$d" -eq 1 ] && echo 1 || echo 0))"; done
grep -qx 'FLUJO final j10 -> creditos (jornada 10, sala [0-9]*)' "$OUT/campana.out" || fallo "campana: el final no lleva a los créditos"
# After every verse its day's legend is read, and then the next day goes on.
for d in 1 2 3 4 5 6 7 8 9; do tiene_linea campana "FLUJO leyenda j$d -> tarjeta j$((d + 1))"; done
tiene_linea campana "FLUJO leyenda j10 -> final"
# One picture of every story moment, numbered in the order they came.
# A legend's pages come as leyenda_<id>_0, _1 ... in order; each run of them counts as one moment.
MOMENTOS="apertura prologo prologo_cierre"
d=0
for jefe in jinete candileja hachador carreton llorona juanmachete sayona enano silbon diablo; do
    d=$((d + 1))
    j=$(printf '%02d' "$d")
    MOMENTOS="$MOMENTOS tarjeta_j$j verso_j${j}_paso0 verso_j${j}_paso1"
    [ "$d" = 10 ] || MOMENTOS="$MOMENTOS verso_j${j}_paso2"  # day 10 gives no relic
    MOMENTOS="$MOMENTOS leyenda_$jefe"
done
MOMENTOS="$MOMENTOS final final_copla creditos"
# Past 99 pictures the running number has three digits: the files are taken in its order.
ls "$OUT/campana" | sort -t _ -k 2,2n | sed -n 's/^pantalla_[0-9]*_\(.*\)\.png$/\1/p' | awk '
    /^leyenda_[a-z]+_[0-9]+$/ { n = split($0, p, "_"); id = p[2]; k = p[3] + 0
        if (k != (id == prev ? last + 1 : 0)) { print "desorden:" $0; next }
        prev = id; last = k; if (k == 0) print "leyenda_" id; next }
    { prev = ""; print }' >"$OUT/momentos.txt"
[ "$(echo $MOMENTOS | tr ' ' '\n')" = "$(cat "$OUT/momentos.txt")" ] \
    || fallo "campana: capturas de la historia: $(tr '\n' ' ' <"$OUT/momentos.txt")"
for f in "$OUT"/campana/pantalla_*.png; do [ "$(tamano_png "$f")" = "640 360" ] || fallo "$f mide $(tamano_png "$f")"; done
no_tiene campana "AUTO_AVISO"
no_tiene campana "AUTO_ATASCADO"
# Every ambush the level files declare is fought and won on the way.
NIVELES="$(dirname "$0")/../../data/niveles"
for d in 1 2 3 4 5 6 7 8 9 10; do
    awk -v d="$d" '/^@sala/ { if (match($0, /emboscada=[^ ]+/)) { n = split(substr($0, RSTART + 10, RLENGTH - 10), z, ";"); i = 0
        for (q = 1; q <= n; q++) if (z[q] != "") printf "j%02d_s%d_%d\n", d, s, i++ } s++ }' "$NIVELES/$(printf 'j%02d' "$d").txt"
done >"$OUT/emboscadas.txt"
[ "$(wc -l <"$OUT/emboscadas.txt")" -ge 30 ] || fallo "campana: se esperaban al menos 30 emboscadas"
while read -r id; do tiene_linea campana "EMBOSCADA_ABIERTA $id"; done <"$OUT/emboscadas.txt"

# The folder as given, relative to the working directory, names the files in the lines.
cd "$OUT"
# Only day 0's rooms are checked: the run is stopped once the day is over.
hasta_linea capturas 300 "jornada 0 superada" --headless --auto --jornada=0 --capturas=fotos
for k in entrada mitad; do
    tiene_linea capturas "CAPTURA fotos/j00_s0_$k.png ok"
    [ "$(tamano_png "fotos/j00_s0_$k.png")" = "640 360" ] || fallo "j00_s0_$k.png mide $(tamano_png "fotos/j00_s0_$k.png")"
done
# Every reported shot exists.
grep '^CAPTURA ' "$OUT/capturas.out" | while read -r _ ruta estado; do
    [ "$estado" = "ok" ] || fallo "capturas: $ruta $estado"
    tamano_png "$ruta" >/dev/null
done
no_tiene capturas "AUTO_"

touch "$OUT/archivo"
correr mala 120 --headless --auto --jornada=10 "--capturas=$OUT/archivo/sub"
[ "$RC" -eq 0 ] || fallo "mala: código $RC"
grep -qxE "CAPTURA $OUT/archivo/sub/j10_s0_entrada.png error [0-9]+" "$OUT/mala.out" || fallo "mala: falta el error de la captura"
no_tiene mala " ok"
tiene_linea mala "RECORRIDO_OK"
echo "recorrido_campana: bien"
