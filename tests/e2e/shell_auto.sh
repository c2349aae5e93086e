# Automatic runs end with an exit code: 1 when a screen is missing.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

correr auto 60 --headless --auto --pantalla=nada
[ "$RC" -eq 1 ] || fallo "auto: código $RC"
tiene_linea auto "pantalla no disponible: nada"
[ "$(grep -c 'pantalla no disponible' "$OUT/auto.out")" -eq 1 ] || fallo "auto: siguió buscando pantallas"

# Unknown program arguments are harmless and still count as arguments of the program's own.
correr raro 60 --headless --auto --pantalla=nada --bandera_rara=1 --datos=a:1,b
[ "$RC" -eq 1 ] || fallo "raro: código $RC"
[ ! -e "$OUT/xdg/evaristeo" ] || fallo "se creó la carpeta del jugador"
echo "shell_auto: bien"
