# The title screen as a one-shot picture, compared with its reviewed golden; a plain headless
# start shows the opening story first.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr titulo 60 --headless --pantalla=titulo "--foto=$OUT/t.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "titulo: código $RC"
tiene_linea titulo "FOTO $OUT/t.png ok"
no_tiene titulo "pantalla no disponible"
# Twinkling stars and drifting fireflies are the same every run; the tolerance is for the
# renderer's own rounding.
como_golden "$OUT/t.png" titulo 24 150

correr plano 60 --headless "--foto=$OUT/p.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "plano: código $RC"
tiene_linea plano "FOTO $OUT/p.png ok"
no_tiene plano "pantalla no disponible"
! "$(dirname "$BIN")/comparar_png" "$OUT/p.png" "$GOLDEN_DIR/titulo.png" 24 150 "$OUT/p.new.png" >/dev/null 2>&1 \
    || fallo "plano: a los dos segundos ya se ve el título, no la apertura"
echo "titulo_foto: bien"
