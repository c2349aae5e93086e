# One-shot screenshots: taken after the given frames, reported on a FOTO line, then the game quits.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# A screen that does not exist: reported, and the picture is still taken.
correr nada 60 --headless --pantalla=nada "--foto=$OUT/a.png" --foto_cuadros=5
[ "$RC" -eq 0 ] || fallo "nada: código $RC"
tiene_linea nada "pantalla no disponible: nada"
tiene_linea nada "FOTO $OUT/a.png ok"
[ "$(tamano_png "$OUT/a.png")" = "640 360" ] || fallo "a.png mide $(tamano_png "$OUT/a.png")"

# A relative name with a folder that does not exist yet.
(cd "$OUT" && timeout 60 "$BIN" --headless --pantalla=nada --foto=rel/b.png --foto_cuadros=2 >rel.out) \
    || fallo "rel: código $?"
grep -qxF "FOTO rel/b.png ok" "$OUT/rel.out" || fallo "rel: falta la línea FOTO"
[ -s "$OUT/rel/b.png" ] || fallo "rel/b.png no se escribió"

# A plain start (no screens needed) still ends after its photo, at the default 120 frames.
correr plano 120 --headless "--foto=$OUT/c.png"
[ "$RC" -eq 0 ] || fallo "plano: código $RC"
tiene_linea plano "FOTO $OUT/c.png ok"

# A count of 0 or less counts as 1: the photo is taken and the game quits.
correr cero 60 --headless --pantalla=nada "--foto=$OUT/d.png" --foto_cuadros=0
[ "$RC" -eq 0 ] || fallo "cero: código $RC"
tiene_linea cero "FOTO $OUT/d.png ok"

# A speed that would freeze the fade does not stop the run.
correr lento 60 --headless --pantalla=nada --velocidad=0 "--foto=$OUT/e.png" --foto_cuadros=30
[ "$RC" -eq 0 ] || fallo "lento: código $RC"

# A failed save is reported as an error and the exit code says so.
correr sin_permiso 60 --headless --pantalla=nada --foto=/proc/no_se_puede.png --foto_cuadros=2
[ "$RC" -eq 1 ] || fallo "sin_permiso: código $RC (debe ser 1)"
grep -qE "^FOTO /proc/no_se_puede.png error [0-9]+$" "$OUT/sin_permiso.out" || fallo "sin_permiso: sin línea de error"
no_tiene sin_permiso "FOTO /proc/no_se_puede.png ok"

# The path is the person's own: spaces, "..", non-ASCII names and "=" are taken as given, and
# the missing folders are made.
(cd "$OUT" && timeout 60 "$BIN" --headless --jornada=0 "--foto=OUT/una carpeta/foto 1.png" --foto_cuadros=10 >acepta.out) \
    || fallo "acepta: código $?"
grep -qxF "FOTO OUT/una carpeta/foto 1.png ok" "$OUT/acepta.out" || fallo "acepta: falta la línea FOTO"
[ "$(tamano_png "$OUT/OUT/una carpeta/foto 1.png")" = "640 360" ] || fallo "acepta: foto 1.png no se escribió"
for ruta in "$OUT/x/../subida.png" "$OUT/año ñandú/é=1.png" "$OUT/abs/a b/c.png"; do
    correr camino 60 --headless --pantalla=nada "--foto=$ruta" --foto_cuadros=2
    [ "$RC" -eq 0 ] || fallo "camino $ruta: código $RC"
    tiene_linea camino "FOTO $ruta ok"
    [ "$(tamano_png "$ruta")" = "640 360" ] || fallo "camino: $ruta no se escribió"
done
# The route run's screenshot folder, as given too.
(cd "$OUT" && hasta_linea capturas 300 "jornada 0 superada" --headless --auto --jornada=0 "--capturas=x/../mis capturas/ñ")
grep -qxF "CAPTURA x/../mis capturas/ñ/j00_s0_entrada.png ok" "$OUT/capturas.out" || fallo "capturas: falta la línea CAPTURA"
[ "$(tamano_png "$OUT/mis capturas/ñ/j00_s0_entrada.png")" = "640 360" ] || fallo "capturas: no se escribió"
# A file where a folder should be: the error is reported and the exit code says so.
touch "$OUT/archivo"
correr sin_carpeta 60 --headless --pantalla=nada "--foto=$OUT/archivo/f.png" --foto_cuadros=2
[ "$RC" -eq 1 ] || fallo "sin_carpeta: código $RC"
tiene_linea sin_carpeta "FOTO $OUT/archivo/f.png error 20"

# Runs with arguments of their own never touch the player's files.
[ ! -e "$OUT/xdg/evaristeo/partida.json" ] || fallo "se escribió partida.json"
[ ! -e "$OUT/xdg/evaristeo/avance.json" ] || fallo "se escribió avance.json"
echo "shell_foto: bien"
