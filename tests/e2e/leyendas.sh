# The legends in the real binary: the reader on the story road (after day 3's verse, then the next
# day's card; the ending after day 10; the title after day 0) with its pages captured by name,
# and the reader in the library and the legends list photographed.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

# Day 3's verse hands its day to the reader: every page read and captured, then day 4's card.
hasta_linea dia3 60 "FLUJO tarjeta j4 -> nivel (jornada 4, sala 0)" --headless --auto --pantalla=verso --jornada=3 "--capturas=$OUT/cap3"
lineas=$(grep -n '^FLUJO' "$OUT/dia3.out" | head -3 | cut -d: -f2- | tr '\n' '|')
[ "$lineas" = 'FLUJO verso j3 -> leyenda (jornada 3, sala 0) datos={"jornada":3}|FLUJO leyenda j3 -> tarjeta j4|FLUJO tarjeta j4 -> nivel (jornada 4, sala 0)|' ] \
    || { cat "$OUT/dia3.out" >&2; fallo "dia3: camino '$lineas'"; }
paginas=$(ls "$OUT/cap3" | sed -nE 's/^pantalla_[0-9]+_leyenda_hachador_([0-9]+)\.png$/\1/p' | sort -n | tr '\n' ' ')
[ "$paginas" = "0 1 2 3 4 5 6 7 8 " ] || fallo "dia3: páginas capturadas '$paginas'"
[ "$(tamano_png "$(ls "$OUT"/cap3/pantalla_*_leyenda_hachador_0.png)")" = "640 360" ] || fallo "dia3: tamaño de captura"
no_tiene dia3 "AUTO_AVISO"

# After the last day the reader leads to the ending, and after day 0 back to the title.
hasta_linea dia10 60 "FLUJO leyenda j10 -> final" --headless --auto --pantalla=leyenda --jornada=10
hasta_linea dia0 60 "FLUJO leyenda j1 -> titulo" --headless --auto --pantalla=leyenda --jornada=0 --datos=jornada:1

# The library reader on its last page and the list, one picture each.
correr lector 60 --headless --pantalla=leyenda --datos=id:silbon,biblioteca,pagina:11 "--foto=$OUT/lector.png" --foto_cuadros=150
[ "$RC" -eq 0 ] || fallo "lector: código $RC"
tiene_linea lector "FOTO $OUT/lector.png ok"
correr lista 60 --headless --pantalla=leyendas --datos=id:enano "--foto=$OUT/lista.png" --foto_cuadros=60
[ "$RC" -eq 0 ] || fallo "lista: código $RC"
tiene_linea lista "FOTO $OUT/lista.png ok"
no_tiene lista "pantalla no disponible"

echo "leyendas: bien"
