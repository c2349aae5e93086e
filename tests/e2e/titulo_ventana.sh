# A plain start in a real window on a virtual X server, driven by key presses, with a fresh
# user-data folder and no arguments of the game's own, so the player's files are written:
#   1. the title offers only "Nueva partida"; it starts day 1, which is played a little, then
#      the window is closed;
#   2. a second start offers "Continuar"; a volume is lowered in "Sonido" and the game is left
#      through "Salir";
#   3. a third start shows the lowered volume.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
for h in Xvfb xdotool import convert; do
    command -v "$h" >/dev/null || fallo "falta $h (scripts/instalar-dependencias.sh lo instala)"
done

XVFB_PID=""
JUEGO_PID=""
terminar() {
    [ -z "$JUEGO_PID" ] || kill "$JUEGO_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap terminar EXIT

# A free display: the server writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 800x480x24 -nolisten tcp 3>"$OUT/pantalla" >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$OUT/pantalla" ] && break; sleep 0.1; done
[ -s "$OUT/pantalla" ] || fallo "Xvfb no arrancó"
export DISPLAY=":$(cat "$OUT/pantalla")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
PARTIDA="$XDG_DATA_HOME/evaristeo/partida.json"
AVANCE="$XDG_DATA_HOME/evaristeo/avance.json"

# jugar <name>: starts the game with no arguments and waits for its window.
jugar() {
    NOMBRE=$1
    timeout 120 "$BIN" >"$OUT/$NOMBRE.out" 2>"$OUT/$NOMBRE.err" &
    JUEGO_PID=$!
    VENTANA=""
    for _ in $(seq 100); do
        VENTANA=$(xdotool search --name '^Evaristeo$' 2>/dev/null | head -1 || true)
        [ -n "$VENTANA" ] && break
        sleep 0.1
    done
    [ -n "$VENTANA" ] || fallo "$NOMBRE: no apareció la ventana"
    xdotool windowfocus --sync "$VENTANA"
}
# Held long enough for the game to see it held even when a loaded machine makes a frame slow,
# and short of the cursor's repeat (0.38 s).
tecla() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.2
}
# foto <name> <w>x<h>+<x>+<y>: the window's picture, cut to a part of it.
foto() {
    import -window "$VENTANA" "$OUT/$1_ventana.png"
    convert "$OUT/$1_ventana.png" -crop "$2" +repage "$OUT/$1.png"
}
# parece <name> <crop>: the part of the window matches its golden; it is taken again for a few
# seconds while the screen may still be fading in.
parece() {
    local nombre=$1 corte=$2
    if [ "${EVA_REGENERAR_GOLDEN:-}" != "1" ]; then
        for _ in $(seq 20); do
            foto "$nombre" "$corte"
            "$(dirname "$BIN")/comparar_png" "$OUT/$nombre.png" "$GOLDEN_DIR/$nombre.png" 24 200 \
                "$OUT/$nombre.intento.png" >/dev/null 2>&1 && return 0
            sleep 0.5
        done
    else
        sleep 2
    fi
    foto "$nombre" "$corte"
    como_golden "$OUT/$nombre.png" "$nombre" 24 200
}
# Waits for the game to end by itself; its exit code in $RC.
esperar_fin() {
    set +e
    wait "$JUEGO_PID"
    RC=$?
    set -e
    JUEGO_PID=""
}
nivel_musica() { /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ajustes"]["musica"])' "$PARTIDA"; }

MENU=268x246+186+96     # the menu box in the 640 x 360 window
SONIDO=320x106+160+100  # the settings box

# ---- 1: nothing saved yet; "Nueva partida" starts day 1
jugar primera
parece titulo_ventana_nueva "$MENU"
[ ! -e "$PARTIDA" ] || fallo "primera: la partida existía antes de empezar"
tecla Return
sleep 1.5
xdotool keydown Right
sleep 1.2
xdotool keyup Right
tecla z
sleep 0.5
foto primera_nivel 640x360+0+0
[ -s "$PARTIDA" ] || fallo "primera: la partida nueva no se guardó"
grep -q '"superadas":0' "$PARTIDA" || fallo "primera: partida inesperada: $(cat "$PARTIDA")"
grep -q '"empezada":true' "$AVANCE" || fallo "primera: avance inesperado: $(cat "$AVANCE")"
kill -TERM "$JUEGO_PID"  # the window is closed
esperar_fin
grep -qxF "pantalla no disponible: apertura" "$OUT/primera.out" || fallo "primera: no pasó por la apertura"

# ---- 2: "Continuar" is offered and selected; "Sonido", music down twice, back, "Salir"
jugar segunda
parece titulo_ventana_continuar "$MENU"
for _ in 1 2 3 4 5 6; do tecla Down; done  # to "Sonido"
tecla Return
parece titulo_ventana_sonido_antes "$SONIDO"
tecla Left
tecla Left
tecla Escape  # leaving the settings saves them
[ "$(nivel_musica)" = "0.4" ] || fallo "segunda: música $(nivel_musica), no 0.4"
tecla Down
tecla Down  # "Salir"
tecla Return
esperar_fin
[ "$RC" -eq 0 ] || fallo "segunda: Salir terminó con $RC"

# ---- 3: the lowered volume was kept
jugar tercera
parece titulo_ventana_continuar "$MENU"
for _ in 1 2 3 4 5 6; do tecla Down; done
tecla Return
parece titulo_ventana_sonido "$SONIDO"
tecla Escape
tecla Down
tecla Down
tecla Return
esperar_fin
[ "$RC" -eq 0 ] || fallo "tercera: Salir terminó con $RC"
[ "$(nivel_musica)" = "0.4" ] || fallo "tercera: música $(nivel_musica), no 0.4"
echo "titulo_ventana: bien"
