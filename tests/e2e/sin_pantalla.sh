# A start without --headless on a machine where no display answers: the game says so and ends
# with an error, instead of running on unseen in a driver that draws into memory only.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
# No X server, no Wayland compositor, no driver chosen by name.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
mkdir -p "$OUT/run"
export XDG_RUNTIME_DIR="$OUT/run" SDL_AUDIODRIVER=dummy
correr sin_pantalla 60
[ "$RC" -eq 1 ] || fallo "código $RC (se esperaba 1)"
grep -q "no display to open a window on" "$OUT/sin_pantalla.err" || fallo "sin aviso: $(head -3 "$OUT/sin_pantalla.err")"
# Nothing of the game ran: no screen was laid out.
[ ! -s "$OUT/sin_pantalla.out" ] || fallo "el juego arrancó sin ventana: $(head -1 "$OUT/sin_pantalla.out")"
[ ! -e "$XDG_DATA_HOME/evaristeo" ] || fallo "escribió en la carpeta del jugador"
echo "sin_pantalla: bien"
