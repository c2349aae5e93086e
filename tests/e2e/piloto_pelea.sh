# The automatic player's fights: every day crossed with every ability and no harm to its boss
# room, every ambush won on the way; every boss beaten alone, the hero mortal; and a hero that
# stands still until he dies.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# termina_bien <name>: exit 0 and the three summary lines last.
termina_bien() {
    [ "$RC" -eq 0 ] || { tail -30 "$OUT/$1.out" >&2; fallo "$1: código $RC"; }
    local cola
    cola=$(grep -E '^PILOTO' "$OUT/$1.out" | tail -n 3 | sed -E 's/^(PILOTO [a-z]+|PILOTO_OK).*/\1/' | tr '\n' ' ')
    [ "$cola" = "PILOTO armas PILOTO resumen PILOTO_OK " ] || fallo "$1: no termina con el resumen"
}

for d in 1 2 3 4 5 6 7 8 9 10; do
    correr dia$d 120 --headless --piloto --inmortal --todo --jornada=$d --piloto_hasta=sala:arena
    termina_bien dia$d
    grep -q '^PILOTO sala=arena ' "$OUT/dia$d.out" || fallo "dia$d: no llegó a la arena"
    empiezan=$(grep -c '^PILOTO emboscada t=' "$OUT/dia$d.out" || true)
    ganadas=$(grep -c '^PILOTO emboscada_vencida ' "$OUT/dia$d.out" || true)
    [ "$empiezan" -ge 1 ] && [ "$empiezan" -eq "$ganadas" ] || fallo "dia$d: $ganadas de $empiezan emboscadas ganadas"
    # At most one stall per room.
    peor=$(awk '/^PILOTO sala=/ { n = 0 } /^PILOTO atascado/ { if (++n > m) m = n } END { print m + 0 }' "$OUT/dia$d.out")
    [ "$peor" -le 1 ] || fallo "dia$d: $peor atascos en una sala"
done

for d in 1 2 3 4 5 6 7 8 9 10; do
    correr jefe$d 120 --headless --piloto --jornada=$d --jefe --piloto_hasta=jefe
    termina_bien jefe$d
    grep -q '^PILOTO jefe_vencido t=' "$OUT/jefe$d.out" || fallo "jefe$d: el jefe no cayó"
done

correr morir 120 --headless --piloto --jornada=2 --piloto_morir --piloto_hasta=gameover
termina_bien morir
grep -q '^PILOTO muerte n=1 ' "$OUT/morir.out" || fallo "morir: sin 'muerte n=1'"
[ "$(grep -c '^PILOTO muerte ' "$OUT/morir.out")" -eq 1 ] || fallo "morir: más de una muerte"
echo "piloto_pelea: bien"
