# Every day of the campaign, from its first room, the automatic player reaches the day's first
# ambush by itself (it does not fight yet), with at most one stall on the way.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# hasta_prefijo <name> <seconds> <line prefix> args...: runs until a line starting with the
# prefix is printed, then stops the game; its lack within the time is a failure.
hasta_prefijo() {
    local nombre=$1 limite=$2 prefijo=$3 t=0
    shift 3
    : >"$OUT/$nombre.out"
    "$BIN" "$@" >"$OUT/$nombre.out" 2>"$OUT/$nombre.err" &
    local pid=$!
    while ! grep -q -- "^$prefijo" "$OUT/$nombre.out"; do
        kill -0 "$pid" 2>/dev/null || break
        [ "$t" -lt $((limite * 10)) ] || { kill "$pid"; wait "$pid" 2>/dev/null || true; fallo "$nombre: '$prefijo' no llegó en $limite s"; }
        sleep 0.1
        t=$((t + 1))
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q -- "^$prefijo" "$OUT/$nombre.out" || { cat "$OUT/$nombre.out" >&2; fallo "$nombre: terminó sin '$prefijo'"; }
}

for d in 1 2 3 4 5 6 7 8 9 10; do
    hasta_prefijo j$d 120 "PILOTO emboscada t=" --headless --piloto --inmortal --todo --jornada=$d
    # Only what came before the ambush counts.
    antes=$(sed '/^PILOTO emboscada t=/q' "$OUT/j$d.out")
    n=$(grep -c '^PILOTO atascado' <<<"$antes" || true)
    [ "$n" -le 1 ] || { echo "$antes" >&2; fallo "j$d: $n atascos antes de la emboscada"; }
    ! grep -q '^PILOTO vuelta_atras' <<<"$antes" || fallo "j$d: vuelta atrás antes de la emboscada"
    echo "j$d: $(grep -m1 -o '^PILOTO sala=[a-z]*' "$OUT/j$d.out" | cut -d= -f2), atascos $n"
done
# A running ambush is reported every 15 s: the player, then each live member. The player wins
# most ambushes before that; the first one that lasts two reports is measured.
: >"$OUT/informes.out"
"$BIN" --headless --piloto --inmortal --todo --jornada=2 >"$OUT/informes.out" 2>/dev/null &
pid=$!
dos_informes() {
    awk '/^PILOTO emboscada t=/ { match($0, /t=[0-9.]+/); t0 = substr($0, RSTART + 2, RLENGTH - 2); n = 0 }
         /^PILOTO emboscada_vencida/ { n = 0 }
         /^PILOTO emboscada_quedan / { match($0, /t=[0-9.]+$/); ts[++n] = substr($0, RSTART + 2);
                                       if (n == 2) { print t0, ts[1], ts[2]; exit } }' "$OUT/informes.out"
}
for _ in $(seq 1 600); do
    [ -n "$(dos_informes)" ] && break
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
read -r t0 t1 t2 <<<"$(dos_informes)" || true
[ -n "${t2:-}" ] || fallo "informes: ninguna emboscada dio dos informes"
awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN { d1 = b - a; d2 = c - a; exit !(d1 > 14.8 && d1 < 15.2 && d2 > 29.8 && d2 < 30.2) }' ||
    fallo "informes: a los $t1 y $t2 s de una emboscada empezada a los $t0 s"
grep -m1 '^PILOTO emboscada_quedan catire(x[0-9]*,y[0-9]*) [a-z]*(x[0-9]*,y[0-9]*,entrada[0-9.]*)' "$OUT/informes.out" >/dev/null ||
    fallo "informes: $(grep -m1 '^PILOTO emboscada_quedan' "$OUT/informes.out")"
echo "piloto_emboscadas: bien"
