# Day 1's boss, the headless rider, fought by the automatic run: the damage trace names the hits
# that land, he falls within the run's time for a fight, the day ends, and no attack routine
# outlives his fall; a second run photographs the arena's fight.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# The run goes on to the next days after the first; it is stopped once day 1 is over.
EVARISTEO_TRAZA_DANO=1 hasta_linea pelea 240 "jornada 1 superada" --headless --auto --jornada=1 --jefe
tiene_linea pelea "jornada 1 superada"
grep -qE '^TRAZA_DANO dmg=[0-9]+ \[.*herir_jugador.*\]$' "$OUT/pelea.out" || fallo "pelea: ninguna línea TRAZA_DANO"
# Only landed hits are traced: an immortal run counts one per 1.1 s at most, never a flood.
trazas=$(sed '/^jornada 1 superada$/q' "$OUT/pelea.out" | grep -c '^TRAZA_DANO ' || true)
[ "$trazas" -le 150 ] || fallo "pelea: $trazas líneas TRAZA_DANO"
sed '/^jornada 1 superada$/q' "$OUT/pelea.out" | grep -q 'AUTO_ATASCADO' && fallo "pelea: el jinete siguió en pie"
! grep -q 'sigue viva tras caer' "$OUT/pelea.err" || fallo "pelea: una rutina siguió viva tras la caída"

hasta_linea fotos 240 "jornada 1 superada" --headless --jornada=1 --jefe --auto "--capturas=$OUT/fotos"
for k in pelea pelea2; do
    linea=$(grep -E "^CAPTURA $OUT/fotos/j01_s[0-9]+_$k\.png ok$" "$OUT/fotos.out" | head -n 1)
    [ -n "$linea" ] || fallo "fotos: falta la captura $k"
    ruta=${linea#CAPTURA }
    ruta=${ruta% ok}
    [ "$(tamano_png "$ruta")" = "640 360" ] || fallo "$ruta mide $(tamano_png "$ruta")"
done
echo "jinete_pelea: bien"
