# A window destroyed from outside (another X client destroys it) ends the game as a closed
# window does: exit code 0, no X error. Runs on a private virtual X server.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
command -v Xvfb >/dev/null || fallo "falta Xvfb (scripts/instalar-dependencias.sh lo instala)"
command -v xdotool >/dev/null || fallo "falta xdotool (scripts/instalar-dependencias.sh lo instala)"

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.err" &
XVFB=$!
JUEGO=""
trap 'kill $XVFB ${JUEGO:-} 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$OUT/display" ] && break; sleep 0.1; done
[ -s "$OUT/display" ] || fallo "Xvfb no arrancó: $(cat "$OUT/xvfb.err")"
# Under the sanitizers, the drivers SDL opens for a real window and closes again leave
# allocations behind in modules already gone (no symbols to suppress them by); this test is
# about the exit code, so the leak check is left to the headless runs.
! grep -q __asan_init "$BIN" || export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export DISPLAY=":$(cat "$OUT/display")" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

set +e
timeout 60 "$BIN" --jornada=1 >"$OUT/juego.out" 2>"$OUT/juego.err" &
JUEGO=$!
set -e
VENTANA=$(timeout 30 xdotool search --sync --name '^Evaristeo$' | head -n 1)
[ -n "$VENTANA" ] || fallo "la ventana no apareció"
sleep 1
xdotool windowclose "$VENTANA"
set +e
wait $JUEGO
RC=$?
set -e
[ "$RC" -ne 124 ] || fallo "el juego no terminó tras perder su ventana"
[ "$RC" -eq 0 ] || { cat "$OUT/juego.err" >&2; fallo "código $RC"; }
! grep -q "X Error" "$OUT/juego.err" || fallo "error de X: $(grep -m1 'X Error' "$OUT/juego.err")"
echo "ventana_destruida: bien"
