# The automatic player outside the rooms: from the title menu it starts a new game by taps
# (confirming the loss of won days when asked) and ends at its target with its three summary
# lines; a screen or a day that the game lacks ends the run with 1 instead of sending it back
# to the title for ever.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# termina_bien <name>: exit 0 and the three summary lines last, in their order.
termina_bien() {
    [ "$RC" -eq 0 ] || { cat "$OUT/$1.out" >&2; fallo "$1: código $RC"; }
    local cola
    cola=$(tail -n 3 "$OUT/$1.out" | sed -E 's/^(PILOTO [a-z]+|PILOTO_OK).*/\1/' | tr '\n' ' ')
    [ "$cola" = "PILOTO armas PILOTO resumen PILOTO_OK " ] || { cat "$OUT/$1.out" >&2; fallo "$1: no termina con el resumen"; }
}

# en_orden <name> <line prefix>...: each prefix starts a line after the line of the one before.
en_orden() {
    local nombre=$1 desde=0 n
    shift
    for p in "$@"; do
        n=$(tail -n +$((desde + 1)) "$OUT/$nombre.out" | grep -nF -m1 -- "$p" | cut -d: -f1) ||
            { cat "$OUT/$nombre.out" >&2; fallo "$nombre: falta '$p' en su orden"; }
        desde=$((desde + n))
    done
}

for j in 1 3; do
    correr titulo_j$j 60 --headless --piloto --jornada=$j --pantalla=titulo --piloto_hasta=sala:0
    termina_bien titulo_j$j
    en_orden titulo_j$j "PILOTO arranca hasta=sala:0" "PILOTO relato=titulo j=$j t=" "PILOTO sala=tranquera t="
    tiene_linea titulo_j$j "PILOTO resumen muertes=0 heridas=0 curas=0"
done
# With won days the menu asks first: it takes longer than the plain new game.
t1=$(grep -o 'PILOTO_OK t=[0-9.]*' "$OUT/titulo_j1.out" | cut -d= -f2)
t3=$(grep -o 'PILOTO_OK t=[0-9.]*' "$OUT/titulo_j3.out" | cut -d= -f2)
awk -v a="$t1" -v b="$t3" 'BEGIN { exit !(b > a) }' || fallo "la confirmación no se vio ($t1 s contra $t3 s)"

# A won day's verse to the next day's card: its milestones in order.
correr verso 120 --headless --piloto --jornada=1 --pantalla=verso --piloto_hasta=jornada:2
termina_bien verso
en_orden verso "PILOTO arranca hasta=jornada:2" "PILOTO relato=verso j=1 t=" "PILOTO fin_jornada t=" \
    "PILOTO reliquia t=" "PILOTO relato=leyenda j=1 t=" "PILOTO ficha_hoja=1 de " "PILOTO ficha_cerrada t=" \
    "PILOTO relato=tarjeta j=2 t=" "PILOTO armas " "PILOTO resumen muertes=0 heridas=0 curas=0" "PILOTO_OK t="
# Every page of the legend is logged once, in order, up to its last.
paginas=$(grep -o '^PILOTO ficha_hoja=[0-9]* de [0-9]*' "$OUT/verso.out" | sed 's/^PILOTO ficha_hoja=//')
n=$(echo "$paginas" | head -1 | awk '{print $3}')
[ -n "$n" ] && [ "$n" -gt 1 ] || fallo "verso: la leyenda no dijo sus páginas"
[ "$paginas" = "$(seq 1 "$n" | sed "s/\$/ de $n/")" ] || fallo "verso: páginas de la leyenda fuera de orden: $paginas"
correr reliquia 120 --headless --piloto --jornada=1 --pantalla=verso --piloto_hasta=reliquia
termina_bien reliquia
[ "$(grep -c '^PILOTO relato=' "$OUT/reliquia.out")" -eq 1 ] || fallo "reliquia: siguió después de la tarjeta de la reliquia"

# The last day's verse, the ending, the credits: the run ends on the title after them.
correr fin 300 --headless --piloto --jornada=10 --pantalla=verso
termina_bien fin
en_orden fin "PILOTO arranca hasta=creditos" "PILOTO relato=leyenda j=10 t=" "PILOTO ficha_cerrada t=" \
    "PILOTO relato=final j=10 t=" "PILOTO relato=creditos j=10 t=" \
    "PILOTO relato=titulo j=10 t=" "PILOTO_OK t="

# Game over: always retried.
correr gameover 60 --headless --piloto --pantalla=gameover --piloto_hasta=sala:0
termina_bien gameover
en_orden gameover "PILOTO relato=gameover j=1 t=" "PILOTO reintenta n=0 t=" "PILOTO sala=tranquera t="

# A new game from the title menu to the prologue, which comes once the first room's ambush is won.
correr prologo 120 --headless --piloto --pantalla=titulo --piloto_hasta=prologo
termina_bien prologo
en_orden prologo "PILOTO relato=titulo j=1 t=" "PILOTO sala=tranquera t=" "PILOTO emboscada t=" \
    "PILOTO emboscada_vencida t=" "PILOTO relato=prologo j=1 t=" "PILOTO_OK t="

correr sin_pantalla 30 --headless --piloto --pantalla=nada
[ "$RC" -eq 1 ] || fallo "sin_pantalla: código $RC"
tiene_linea sin_pantalla "pantalla no disponible: nada"
no_tiene sin_pantalla "PILOTO_OK"

# A resource tree of its own, with day 0 only.
ARBOL=$OUT/arbol
mkdir -p "$ARBOL"
cp "$BIN" "$ARBOL/evaristeo"
cp -r "$(dirname "$0")/../fixtures/piloto/data" "$ARBOL/data"
BIN=$ARBOL/evaristeo
correr sin_niveles 30 --headless --piloto --jornada=5
[ "$RC" -eq 1 ] || fallo "sin_niveles: código $RC"
tiene_linea sin_niveles "la jornada 5 no tiene niveles: data/niveles/j05.txt"
no_tiene sin_niveles "PILOTO_OK"
echo "piloto_pantallas: bien"
