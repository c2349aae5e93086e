# The level's overlay in the shipped game: the status panel in a room of day 1, and the boss
# arena's dialogue in an automatic run, each photographed and compared with its golden.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# Frame 90 of the second room: the panel at the top left, the room's name notice below it.
correr panel 120 --headless --jornada=1 --sala=1 "--foto=$OUT/p.png" --foto_cuadros=90
[ "$RC" -eq 0 ] || fallo "panel: código $RC"
tiene_linea panel "FOTO $OUT/p.png ok"
[ "$(tamano_png "$OUT/p.png")" = "640 360" ] || fallo "p.png mide $(tamano_png "$OUT/p.png")"
como_golden "$OUT/p.png" hud_panel

# The boss arena of day 1 in an automatic run: by frame 900 the entry is over and the fight
# is on, the rider in the arena and his bar at the bottom of the screen.
correr jefe 120 --headless --jornada=1 --jefe --auto "--foto=$OUT/b.png" --foto_cuadros=900
[ "$RC" -eq 0 ] || fallo "jefe: código $RC"
tiene_linea jefe "FOTO $OUT/b.png ok"
como_golden "$OUT/b.png" hud_jefe
echo "hud_foto: bien"
