# Ambushes and narrations in the shipped game: an ambush just closed around the hero (barriers
# up, the banner shown) and the first narration box, each photographed and compared with its
# golden; and the opening played by the route run, which wins its ambush, plays the closing
# blow and goes on into the next room while the story screens are absent.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# Day 1, room 0 in a route run: at 2 s the hero is put inside the ambush; 0.4 s later the
# barriers stand and the banner is up.
correr emboscada 120 --headless --auto --jornada=1 "--foto=$OUT/e.png" --foto_cuadros=150
[ "$RC" -eq 0 ] || fallo "emboscada: código $RC"
tiene_linea emboscada "FOTO $OUT/e.png ok"
[ "$(tamano_png "$OUT/e.png")" = "640 360" ] || fallo "e.png mide $(tamano_png "$OUT/e.png")"
como_golden "$OUT/e.png" emboscada_abierta

# The same room walked by nobody: the narration without a column speaks at 1.2 s.
correr relato 120 --headless --jornada=1 "--foto=$OUT/r.png" --foto_cuadros=150
[ "$RC" -eq 0 ] || fallo "relato: código $RC"
tiene_linea relato "FOTO $OUT/r.png ok"
como_golden "$OUT/r.png" relato_caja

# The opening: its ambush is won, the closing blow falls, and without the prologue the day
# goes on in its second room and to its end (the run is stopped there).
hasta_linea apertura 300 "jornada 1 superada" --headless --auto --jornada=1 --datos=arranque --velocidad=3
tiene_linea apertura "EMBOSCADA_ABIERTA j01_s0_0"
no_tiene apertura "pantalla no disponible"
echo "emboscadas_foto: bien"
