# A shipped dark room photographed: the hero's own glow lights the ground around him through
# the room's ambient tint, and the rest of the floor stays dark.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
BRILLO="$(dirname "$BIN")/brillo_png"

# Day 2, room 3 ("La Cueva", oscuro=1): the hero starts at x = 80 on the floor, the camera held
# at the room's left edge.
correr cueva 120 --headless --jornada=2 --sala=3 "--foto=$OUT/cueva.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "cueva: código $RC"
tiene_linea cueva "FOTO $OUT/cueva.png ok"
[ "$(tamano_png "$OUT/cueva.png")" = "640 360" ] || fallo "cueva.png mide $(tamano_png "$OUT/cueva.png")"

# The ground band below the floor's top edge: under his feet, and far to his right.
cerca=$("$BRILLO" "$OUT/cueva.png" 50 272 60 16) || fallo "no se pudo medir cerca"
lejos=$("$BRILLO" "$OUT/cueva.png" 260 272 160 16) || fallo "no se pudo medir lejos"
echo "cueva: suelo junto al héroe $cerca, lejos $lejos"
[ "$cerca" -ge $((lejos + 4)) ] || fallo "la luz del héroe no alumbra el suelo (cerca $cerca, lejos $lejos)"
[ "$lejos" -le 60 ] || fallo "el suelo lejano no está a oscuras ($lejos)"
echo "fx_sala_oscura: bien"
