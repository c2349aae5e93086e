# A plain start in a real window on a virtual X server, driven by key presses, with a fresh
# user-data folder and no arguments of the game's own, so the player's files are written. Every
# start opens with the opening story, which a press of Return ends:
#   1. the title offers only "Nueva partida"; it starts day 1, which is played a little, then
#      the window is closed;
#   2. a second start offers "Continuar"; a volume is lowered in "Sonido" and the game is left
#      through "Salir";
#   3. a third start shows the lowered volume;
#   4. with three days won, "Continuar" and the fourth day open that day's title card, and
#      Return through its lines opens the day's level.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
for h in Xvfb xdotool import convert; do
    command -v "$h" >/dev/null || fallo "falta $h (scripts/instalar-dependencias.sh lo instala)"
done

XVFB_PID=""
JUEGO_PID=""
NOMBRE=xvfb
# Every wait below is for what the next step needs (a window, a picture, a file, a row); the
# times are only guards against a hang, far beyond what a loaded machine takes.
# esperar <seconds> <what> <command...>: retries the command until it succeeds; fails naming
# <what> when the game ended meanwhile or the guard ran out.
esperar() {
    local limite=$1 que=$2
    shift 2
    local fin=$((SECONDS + limite))
    until "$@"; do
        if [ -n "$JUEGO_PID" ] && ! kill -0 "$JUEGO_PID" 2>/dev/null; then
            tail -5 "$OUT/$NOMBRE.err" >&2 || true
            fallo "$NOMBRE: el juego terminó esperando $que"
        fi
        [ "$SECONDS" -lt "$fin" ] || fallo "$NOMBRE: $que no llegó en $limite s"
        sleep 0.2
    done
}
terminar() {
    [ -z "$JUEGO_PID" ] || kill "$JUEGO_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap terminar EXIT

# A display of our own: other servers may run on this machine, so a number without a lock is
# tried, and the server is ours only when it answers with our odd screen size.
TAMANO="804 484"
servidor() {
    local n=$1
    [ ! -e "/tmp/.X$n-lock" ] || return 1
    # -noreset: by default the server starts over when its last client leaves, and refuses
    # connections meanwhile; a start that came just after the previous one had closed its
    # window found no display, and SDL then draws into memory only (the game now refuses that).
    Xvfb ":$n" -screen 0 804x484x24 -nolisten tcp -noreset >"$OUT/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # A server that cannot take the number ends at once; ours answers when it is up, however
    # long a loaded machine makes that.
    local fin=$((SECONDS + 60))
    while kill -0 "$XVFB_PID" 2>/dev/null && [ "$SECONDS" -lt "$fin" ]; do
        [ "$(DISPLAY=":$n" xdotool getdisplaygeometry 2>/dev/null)" = "$TAMANO" ] && return 0
        sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
    return 1
}
PANTALLA=""
for n in $(seq $((200 + $$ % 300)) 599); do
    if servidor "$n"; then PANTALLA=$n; break; fi
done
[ -n "$PANTALLA" ] || fallo "no arrancó ningún Xvfb"
export DISPLAY=":$PANTALLA"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# The software renderer: the same pixels on every machine, and no GL driver to load.
export SDL_RENDER_DRIVER=software
# Sanitizer builds: no leak report at the end of these windowed runs. The X client libraries
# keep a few small blocks whose stacks cannot be unwound (no frame pointers), so no suppression
# can name them, and unwinding fully on every allocation is too slow for a real-time window.
# The game's own memory is checked by the headless runs and the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
PARTIDA="$XDG_DATA_HOME/evaristeo/partida.json"
AVANCE="$XDG_DATA_HOME/evaristeo/avance.json"

# The game's window once it is shown, and with the keyboard's focus. Looked up again each time:
# starting the renderer may make SDL put up the window anew under another id.
enfocada() {
    VENTANA=$(xdotool search --onlyvisible --name '^Evaristeo$' 2>/dev/null | head -1 || true)
    [ -n "$VENTANA" ] && timeout 10 xdotool windowfocus --sync "$VENTANA" 2>/dev/null
}
# jugar <name>: starts the game with no arguments and waits for its window.
jugar() {
    NOMBRE=$1
    timeout 600 "$BIN" >"$OUT/$NOMBRE.out" 2>"$OUT/$NOMBRE.err" &
    JUEGO_PID=$!
    VENTANA=""
    esperar 300 "la ventana" enfocada
}
# A tap: the game counts presses from its key events, so even a tap shorter than a frame is
# one step, and a short one never reaches the cursor's repeat (0.38 s).
tecla() {
    xdotool keydown "$1"
    sleep 0.05
    xdotool keyup "$1"
}
# foto <name> <w>x<h>+<x>+<y>: the window's picture, cut to a part of it.
foto() {
    import -window "$VENTANA" "$OUT/$1_ventana.png"
    convert "$OUT/$1_ventana.png" -crop "$2" +repage "$OUT/$1.png"
}
# parece <name> <crop>: the part of the window matches its golden; it is taken again while the
# screen may still be fading in or a loaded machine is slow to draw it.
coincide() {
    foto "$1" "$2"
    "$(dirname "$BIN")/comparar_png" "$OUT/$1.png" "$GOLDEN_DIR/$1.png" 24 200 "$OUT/$1.intento.png" >/dev/null 2>&1
}
parece() {
    local nombre=$1 corte=$2
    if [ "${EVA_REGENERAR_GOLDEN:-}" != "1" ]; then
        local fin=$((SECONDS + 120))
        while [ "$SECONDS" -lt "$fin" ]; do
            coincide "$nombre" "$corte" && return 0
            kill -0 "$JUEGO_PID" 2>/dev/null || break
            sleep 0.3
        done
    else
        sleep 2
    fi
    foto "$nombre" "$corte"
    como_golden "$OUT/$nombre.png" "$nombre" 24 200
}
# The opening story comes first on every start; one press ends it (after its first 0.4 s).
saltar_apertura() {
    sleep 1
    tecla Return
}
# Waits for the game to end by itself; its exit code in $RC.
esperar_fin() {
    set +e
    wait "$JUEGO_PID"
    RC=$?
    set -e
    JUEGO_PID=""
}
# The red of one pixel of a picture, 0..255.
rojo() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 | sed -E 's/^[^(]*\(([0-9]+),.*/\1/'; }
# The highlighted row of the menu (rows 23 px apart from y 104), or -1.
fila_resaltada() {
    import -window "$VENTANA" "$OUT/menu.png"
    local i
    for i in $(seq 0 9); do
        [ "$(rojo "$OUT/menu.png" 192 $((107 + 23 * i)))" -gt 35 ] && { echo "$i"; return; }
    done
    echo -1
}
# The highlighted row differs from $1 (the game has drawn the step).
otra_fila() { [ "$(fila_resaltada)" -ne "$1" ]; }
# Steps the menu's selection down to a row, one tap at a time, each one waited for until the
# window shows it (a loaded machine may be slow to draw).
bajar_a() {
    local fila
    for _ in $(seq 30); do
        fila=$(fila_resaltada)
        [ "$fila" -eq "$1" ] && return 0
        tecla Down
        esperar 60 "el paso de la fila $fila" otra_fila "$fila"
    done
    fallo "$NOMBRE: la selección no llegó a la fila $1"
}
# Lit cells of the "Música" bar in the settings box (ten cells 12 px apart from x 344).
celdas_musica() {
    import -window "$VENTANA" "$OUT/barra.png"
    local k n=0
    for k in $(seq 0 9); do
        [ "$(rojo "$OUT/barra.png" $((348 + 12 * k)) 120)" -gt 128 ] && n=$((n + 1))
    done
    echo "$n"
}
# Pixels of a part of the window that pass an awk test on r, g and b (0..255).
contar() {
    import -window "$VENTANA" "$OUT/cuenta.png"
    convert "$OUT/cuenta.png" -crop "$1" +repage -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5; if ('"$2"') n++ } END { print n + 0 }'
}
ORO='r > 150 && g > 110 && b < 130 && r > b + 60'  # the gold of a story screen's heading
ROJO='r > 150 && g < 90 && b < 90'                # the red of the level's health bar
RUBRICA=140x14+160+36  # where the title card's heading stands once its narration has begun
SALUD=70x16+84+8       # the health bar of the level's status panel
nivel_musica() { /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ajustes"]["musica"])' "$PARTIDA"; }
musica_en() { [ "$(nivel_musica 2>/dev/null)" = "$1" ]; }
otras_celdas() { [ "$(celdas_musica)" -ne "$1" ]; }
guardada() { [ -s "$PARTIDA" ] && grep -q '"superadas":0' "$PARTIDA" && grep -q '"empezada":true' "$AVANCE" 2>/dev/null; }

MENU=268x246+186+96     # the menu box in the 640 x 360 window
SONIDO=320x106+160+100  # the settings box

# ---- 1: nothing saved yet; "Nueva partida" starts day 1
jugar primera
saltar_apertura
parece titulo_ventana_nueva "$MENU"
[ ! -e "$PARTIDA" ] || fallo "primera: la partida existía antes de empezar"
tecla Return
# "Nueva partida" saves at once and opens day 1: a little of it is played.
esperar 120 "la partida nueva guardada" guardada
xdotool keydown Right
sleep 1.2
xdotool keyup Right
tecla z
sleep 0.5
foto primera_nivel 640x360+0+0
grep -q '"superadas":0' "$PARTIDA" || fallo "primera: partida inesperada: $(cat "$PARTIDA")"
kill -TERM "$JUEGO_PID"  # the window is closed
esperar_fin
! grep -qF "pantalla no disponible" "$OUT/primera.out" || fallo "primera: $(cat "$OUT/primera.out")"

# ---- 2: "Continuar" is offered and selected; "Sonido", music down twice, back, "Salir"
jugar segunda
saltar_apertura
parece titulo_ventana_continuar "$MENU"
bajar_a 7  # "Sonido"
tecla Return
parece titulo_ventana_sonido_antes "$SONIDO"
for _ in $(seq 20); do  # 0.6 down to 0.4, each step waited for on screen
    n=$(celdas_musica)
    [ "$n" -eq 4 ] && break
    if [ "$n" -gt 4 ]; then tecla Left; else tecla Right; fi
    esperar 60 "el paso de la barra desde $n" otras_celdas "$n"
done
[ "$(celdas_musica)" -eq 4 ] || fallo "segunda: la música quedó en $(celdas_musica) celdas"
tecla Escape  # leaving the settings saves them
esperar 120 "la música guardada en 0.4" musica_en 0.4
bajar_a 9  # "Salir"
tecla Return
esperar_fin
[ "$RC" -eq 0 ] || fallo "segunda: Salir terminó con $RC"

# ---- 3: the lowered volume was kept
jugar tercera
saltar_apertura
parece titulo_ventana_continuar "$MENU"
bajar_a 7
tecla Return
parece titulo_ventana_sonido "$SONIDO"
tecla Escape
bajar_a 9
tecla Return
esperar_fin
[ "$RC" -eq 0 ] || fallo "tercera: Salir terminó con $RC"
[ "$(nivel_musica)" = "0.4" ] || fallo "tercera: música $(nivel_musica), no 0.4"

# ---- 4: three days won; "Continuar" (selected) lists days 1 to 4, the last one selected
/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d["superadas"]=3; json.dump(d, open(sys.argv[1], "w"))' "$PARTIDA"
jugar cuarta
saltar_apertura
parece titulo_ventana_continuar "$MENU"
tecla Return
sleep 0.5
tecla Return
# The fourth day's card: its heading in gold once its narration has begun.
for _ in $(seq 40); do [ "$(contar "$RUBRICA" "$ORO")" -gt 60 ] && break; sleep 0.25; done
[ "$(contar "$RUBRICA" "$ORO")" -gt 60 ] || { foto cuarta_tarjeta 640x360+0+0; fallo "cuarta: no se ve la tarjeta de la jornada"; }
[ "$(contar "$SALUD" "$ROJO")" -lt 20 ] || fallo "cuarta: el nivel llegó antes que su tarjeta"
# Each Return goes on to the card's next line; after the last one the level opens.
for _ in $(seq 12); do
    [ "$(contar "$SALUD" "$ROJO")" -gt 100 ] && break
    tecla Return
    sleep 0.5
done
[ "$(contar "$SALUD" "$ROJO")" -gt 100 ] || { foto cuarta_nivel 640x360+0+0; fallo "cuarta: la tarjeta no abrió el nivel"; }
[ "$(contar "$RUBRICA" "$ORO")" -lt 20 ] || fallo "cuarta: la tarjeta sigue encima del nivel"
kill -TERM "$JUEGO_PID"
esperar_fin
! grep -qF "pantalla no disponible" "$OUT/cuarta.out" || fallo "cuarta: $(cat "$OUT/cuarta.out")"
echo "titulo_ventana: bien"
