# The last two days' bosses in the route run: the Silbón falls and day 9 ends, the Devil of
# day 10 changes form and the run ends the campaign; "--diablo=" starts him in his second form;
# "--gesto" shows both death gestures at once.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

sin_atascos() {
    no_tiene "$1" "AUTO_ATASCADO"
    no_tiene "$1" "sigue viva"
    [ "$(tail -n 1 "$OUT/$1.out")" = "RECORRIDO_OK" ] || fallo "$1: no termina con RECORRIDO_OK"
    [ "$RC" -eq 0 ] || fallo "$1: código $RC"
}

# Days 9 and 10: both bosses fall within the fight's limit, with their captures.
correr dias 600 --headless --auto --jornada=9 --jefe --capturas="$OUT/fotos"
sin_atascos dias
tiene_linea dias "jornada 9 superada"
tiene_linea dias "jornada 10 superada"
grep -q "^JEFE diablo f1 coplas$" "$OUT/dias.out" || fallo "dias: el Diablo no abrió con sus coplas"
grep -q "^JEFE diablo f2 " "$OUT/dias.out" || fallo "dias: el Diablo no llegó a su segunda forma"
# The first form's attacks all come before the second form's.
[ "$(grep '^JEFE diablo' "$OUT/dias.out" | awk '{print $3}' | uniq | tr '\n' ' ')" = "f1 f2 " ] \
    || fallo "dias: fases del Diablo fuera de orden"
for f in j09_s5_pelea2 j10_s5_pelea2; do
    [ "$(tamano_png "$OUT/fotos/$f.png")" = "640 360" ] || fallo "dias: falta $f.png"
done

# "--diablo=2": the fight opens with the transformation; the first attack is the breath.
correr forma2 300 --headless --auto --jornada=10 --jefe --diablo=2
sin_atascos forma2
[ "$(grep -m1 '^JEFE ' "$OUT/forma2.out")" = "JEFE diablo f2 aliento" ] || fallo "forma2: $(grep -m1 '^JEFE ' "$OUT/forma2.out")"

# "--diablo=copla": the transformation, then the verses with the first blows; never the
# first form. The last argument of the kind wins.
correr copla 300 --headless --auto --jornada=10 --jefe --diablo=2 --diablo=copla
sin_atascos copla
no_tiene copla "JEFE diablo f1"
tiene_linea copla "jornada 10 superada"

# "--gesto": each falls as soon as his fight starts and shows his gesture.
correr gesto 300 --headless --auto --jornada=9 --jefe --gesto
sin_atascos gesto
grep -q "^GESTO_INICIO silbon cuadro [0-9]*$" "$OUT/gesto.out" || fallo "gesto: falta el del Silbón"
grep -q "^GESTO_INICIO diablo cuadro [0-9]*$" "$OUT/gesto.out" || fallo "gesto: falta el del Diablo"
no_tiene gesto "JEFE diablo"
echo "jefes_silbon_diablo: bien"
