# A window destroyed from outside (another X client destroys it) ends the game as a closed
# window does: exit code 0 within 2 s, no X error, every time. Runs on a private virtual X server.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
servidor_x

# The loss is raced against whatever the game is doing at that moment (its first frames, a
# screen's loading, a frame on its way to the server): twenty runs, each closed at a different
# moment after its window appears, and each must end by itself with code 0 within 2 s.
RUNS=${EVA_RUNS_VENTANA:-20}
for i in $(seq "$RUNS"); do
    set +e
    timeout 60 "$BIN" --jornada=1 >"$OUT/juego$i.out" 2>"$OUT/juego$i.err" &
    JUEGO=$!
    set -e
    VENTANA=$(timeout 30 xdotool search --sync --name '^Evaristeo$' | head -n 1)
    [ -n "$VENTANA" ] || fallo "vuelta $i: la ventana no apareció"
    sleep "0.$(( (i * 7) % 10 ))"
    xdotool windowclose "$VENTANA"
    t0=$(date +%s%N)
    # Waits at most 2 s for the process to end by itself; then it is killed, and that is a failure.
    while kill -0 "$JUEGO" 2>/dev/null && [ $(( ($(date +%s%N) - t0) / 1000000 )) -lt 2000 ]; do sleep 0.02; done
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    if kill -0 "$JUEGO" 2>/dev/null; then
        kill -9 "$JUEGO" 2>/dev/null || true
        wait "$JUEGO" 2>/dev/null || true
        fallo "vuelta $i: el juego seguía vivo 2 s después de perder su ventana"
    fi
    set +e
    wait "$JUEGO"
    RC=$?
    set -e
    JUEGO=""
    [ "$RC" -eq 0 ] || { cat "$OUT/juego$i.err" >&2; fallo "vuelta $i: código $RC"; }
    ! grep -q "X Error" "$OUT/juego$i.err" || fallo "vuelta $i: error de X: $(grep -m1 'X Error' "$OUT/juego$i.err")"
    echo "vuelta $i: terminó en $ms ms"
done
echo "ventana_destruida: bien"
