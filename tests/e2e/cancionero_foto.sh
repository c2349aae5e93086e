# The songbook as one-shot pictures: a sung song half a minute in, with its lyrics in karaoke,
# and an instrumental with its harp; both drawn, both the whole view.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr cancion 60 --headless --pantalla=cancionero --datos=id:cancion_j03,seg:30 "--foto=$OUT/c.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "cancion: código $RC"
tiene_linea cancion "FOTO $OUT/c.png ok"
no_tiene cancion "pantalla no disponible"
[ "$(tamano_png "$OUT/c.png")" = "640 360" ] || fallo "c.png no mide 640 x 360"
# At 0:32 the karaoke's lit line ("del monte traje el sosiego") stands large and bright across
# the middle of the lyrics; the lines two above it are small and dimmer.
BRILLO="$(dirname "$BIN")/brillo_png"
lit=$("$BRILLO" "$OUT/c.png" 290 196 290 24)
arriba=$("$BRILLO" "$OUT/c.png" 290 150 290 24)
[ "$lit" -ge $((arriba + 12)) ] || fallo "la línea cantada no resalta: $lit frente a $arriba"

correr arpa 60 --headless --pantalla=cancionero --datos=id:title "--foto=$OUT/arpa.png" --foto_cuadros=120
[ "$RC" -eq 0 ] || fallo "arpa: código $RC"
tiene_linea arpa "FOTO $OUT/arpa.png ok"
# The harp's strings light its frame in the lyrics area.
[ "$("$BRILLO" "$OUT/arpa.png" 320 140 230 110)" -ge 12 ] || fallo "no se ve el arpa"
echo "cancionero_foto: bien"
