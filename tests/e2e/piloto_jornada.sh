# The automatic player crosses a test day without enemies by itself: steps, gaps of two and
# three columns, spikes to jump and spikes under a low roof to dash, a breakable block, rings,
# a platform that swings and one that rises; every room entered in order, at most one stall
# in each, and the run ends at its target with its summary.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

ARBOL=$OUT/arbol
mkdir -p "$ARBOL"
cp "$BIN" "$ARBOL/evaristeo"
cp -r "$(dirname "$0")/../fixtures/piloto_dia/data" "$ARBOL/data"
BIN=$ARBOL/evaristeo

correr dia 240 --headless --piloto --inmortal --jornada=0 --piloto_hasta=sala:meta
[ "$RC" -eq 0 ] || { cat "$OUT/dia.out" >&2; fallo "dia: código $RC"; }
salas=$(grep -o '^PILOTO sala=[a-z]*' "$OUT/dia.out" | cut -d= -f2 | tr '\n' ' ')
[ "$salas" = "escalones huecos espinas argollas movil vertical meta " ] || fallo "dia: salas '$salas'"
for s in escalones huecos espinas argollas movil vertical; do
    n=$(grep -c "^PILOTO atascado sala=$s " "$OUT/dia.out" || true)
    [ "$n" -le 1 ] || { cat "$OUT/dia.out" >&2; fallo "dia: $n atascos en $s"; }
done
no_tiene dia "vuelta_atras"
# The spikes under the roof are dashed over, the rings pulled.
grep -q '^PILOTO quite_espinas ' "$OUT/dia.out" || fallo "dia: no hubo quite sobre las espinas"
grep -q '^PILOTO jalon .* por=' "$OUT/dia.out" || fallo "dia: no hubo jalón"
cola=$(tail -n 3 "$OUT/dia.out" | sed -E 's/^(PILOTO [a-z]+|PILOTO_OK).*/\1/' | tr '\n' ' ')
[ "$cola" = "PILOTO armas PILOTO resumen PILOTO_OK " ] || fallo "dia: no termina con el resumen"
echo "piloto_jornada: bien"
