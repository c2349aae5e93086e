# The automatic player plays the whole campaign by itself, mortal, from the title screen like a
# player: every day and boss, every legend read, the credits, and back to the title. Its rooms
# are those of the level files, in their order (a retried room once).
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)

correr campana 600 --headless --piloto
[ "$RC" -eq 0 ] || { tail -40 "$OUT/campana.out" >&2; fallo "campana: código $RC"; }
cola=$(grep -E '^PILOTO' "$OUT/campana.out" | tail -n 3 | sed -E 's/^(PILOTO [a-z]+|PILOTO_OK).*/\1/' | tr '\n' ' ')
[ "$cola" = "PILOTO armas PILOTO resumen PILOTO_OK " ] || fallo "campana: no termina con el resumen ($cola)"
for hito in fin_jornada jefe_vencido; do
    n=$(grep -c "^PILOTO $hito t=" "$OUT/campana.out" || true)
    [ "$n" -eq 10 ] || fallo "campana: $hito $n veces"
done
grep -q '^PILOTO relato=creditos ' "$OUT/campana.out" || fallo "campana: sin créditos"
n=$(grep -c '^PILOTO ficha_cerrada ' "$OUT/campana.out" || true)
[ "$n" -eq 10 ] || fallo "campana: $n leyendas leídas"

# The Devil's final verses: each sung verse logged once, in order, and "ok" pressed no oftener
# than every 1.2 s (so the logged verses are at least that far apart).
versos=$(grep -o '^PILOTO verso_cantado n=[0-9]*' "$OUT/campana.out" | cut -d= -f2 | tr '\n' ' ')
[ -n "$versos" ] && [ "$versos" = "$(seq 1 "$(wc -w <<<"$versos")" | tr '\n' ' ')" ] || fallo "campana: versos cantados: $versos"
grep '^PILOTO verso_cantado ' "$OUT/campana.out" | grep -o 't=[0-9.]*$' | cut -d= -f2 |
    awk 'NR > 1 && $1 - prev < 1.05 { bad = 1 } { prev = $1 } END { exit bad }' || fallo "campana: versos a menos de 1.2 s"

for d in 01 02 03 04 05 06 07 08 09 10; do
    grep -o '^@sala [a-z_0-9]*' "$RAIZ/data/niveles/j$d.txt" | cut -d' ' -f2
done >"$OUT/salas_esperadas.txt"
grep -o '^PILOTO sala=[a-z_0-9]*' "$OUT/campana.out" | cut -d= -f2 | uniq >"$OUT/salas_vistas.txt"
diff "$OUT/salas_esperadas.txt" "$OUT/salas_vistas.txt" >&2 || fallo "campana: otras salas que las de los niveles"

muertes=$(grep -o '^PILOTO resumen muertes=[0-9]*' "$OUT/campana.out" | cut -d= -f2)
[ "$muertes" -le 10 ] || fallo "campana: $muertes muertes"
echo "piloto_campana: bien ($(grep '^PILOTO resumen' "$OUT/campana.out"), $(grep -o 'PILOTO_OK t=[0-9.]*' "$OUT/campana.out"))"
