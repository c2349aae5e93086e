# A headless run draws only the frames something reads. Day 1's route run with its screenshots,
# once drawing every frame (the run that keeps the whole drawing code at work, under the
# sanitizers too) and once drawing only the frames read: the same lines and the same pictures,
# byte for byte, and no picture taken from a frame that was not drawn. The same for a photo of
# the title screen at a chosen frame.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# Each run in a folder of its own, so that the reported paths read the same.
for modo in todos leidos; do
    mkdir -p "$OUT/$modo"
    cd "$OUT/$modo"
    extra=()
    [ "$modo" = leidos ] || extra=(--draw-every-frame)
    hasta_linea "$modo" 900 "jornada 1 superada" --headless "${extra[@]}" --auto --jornada=1 --capturas=fotos
    # The run is stopped once the day is over: what it printed after that depends on the timing.
    sed '/^jornada 1 superada$/q' "$OUT/$modo.out" >"$OUT/$modo.dia"
done
cd "$OUT"
[ "$(grep -c '^CAPTURA fotos/j01_.* ok$' todos.dia)" -ge 10 ] || fallo "todos: se esperaban las capturas del día 1"
cmp todos.dia leidos.dia || fallo "las líneas del día cambian cuando solo se dibuja lo que se lee"
for f in todos/fotos/j01_*.png; do
    cmp "$f" "leidos/${f#todos/}" || fallo "${f#todos/} cambia cuando solo se dibuja lo que se lee"
done
! grep -q "no se dibujó" todos.err leidos.err || fallo "una captura leyó un cuadro sin dibujar"

for modo in todos leidos; do
    extra=()
    [ "$modo" = leidos ] || extra=(--draw-every-frame)
    correr "titulo_$modo" 60 --headless "${extra[@]}" --pantalla=titulo "--foto=$OUT/titulo_$modo.png" --foto_cuadros=75
    [ "$RC" -eq 0 ] || fallo "titulo_$modo: código $RC"
    tiene_linea "titulo_$modo" "FOTO $OUT/titulo_$modo.png ok"
done
cmp titulo_todos.png titulo_leidos.png || fallo "la foto del título cambia cuando solo se dibuja lo que se lee"
! grep -q "no se dibujó" titulo_leidos.err || fallo "la foto leyó un cuadro sin dibujar"
echo "cuadros_leidos: bien"
