# The save and the progress file, each in turn a FIFO, a folder, a file over the cap, a damaged
# one and one that cannot be read, in a real run that saves (a window on a private virtual X
# server, Return pressed through the opening and the title's "Nueva partida"). What can be set
# aside is, byte for byte, with a warning, and the run saves afresh; what cannot be read is left
# as it is, warned about, and never written over. Every run ends with 0 once its window is
# closed.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
servidor_x
DATOS=$XDG_DATA_HOME/evaristeo

# plantar <file> <fault>
plantar() {
    local f=$DATOS/$1
    case $2 in
        fifo) mkfifo "$f" ;;
        carpeta) mkdir "$f" ;;
        grande) { printf '{"v":2,"superadas":5}'; head -c 2000000 /dev/zero | tr '\0' ' '; } >"$f" ;;
        danado) printf '{"v":2,"superadas":5,' >"$f" ;;
        ilegible) ln -s "$f" "$f" ;;  # a link that names itself: there, and never readable
    esac
}
# huella <path>: what stands there (a link: its target; a folder or FIFO: its kind; else bytes)
huella() {
    if [ -L "$1" ]; then echo "-> $(readlink "$1")"
    elif [ -p "$1" ]; then echo fifo
    elif [ -d "$1" ]; then echo carpeta
    else md5sum <"$1"; fi
}

# file | what the warnings call it | what the left-out save is called
ARCHIVOS=("partida.json|archivo de partida|la partida" "avance.json|archivo de avance|el avance")
i=0
for fila in "${ARCHIVOS[@]}"; do
    IFS='|' read -r archivo nombre guardado <<<"$fila"
    for falla in fifo carpeta grande danado ilegible; do
        i=$((i + 1))
        que="$archivo $falla"
        rm -rf "$DATOS"
        mkdir -p "$DATOS"
        plantar "$archivo" "$falla"
        antes=$(huella "$DATOS/$archivo")
        set +e
        timeout 60 "$BIN" >"$OUT/juego$i.out" 2>"$OUT/juego$i.err" &
        JUEGO=$!
        set -e
        VENTANA=$(timeout 30 xdotool search --sync --name '^Evaristeo$' | head -n 1)
        [ -n "$VENTANA" ] || fallo "$que: la ventana no apareció"
        # Past the opening, then "Nueva partida" on the title: the run saves.
        for _ in 1 2 3 4; do
            sleep 0.5
            xdotool key --window "$VENTANA" Return
        done
        sleep 0.5
        xdotool windowclose "$VENTANA"
        set +e
        wait "$JUEGO"
        RC=$?
        set -e
        JUEGO=""
        [ "$RC" -eq 0 ] || { cat "$OUT/juego$i.err" >&2; fallo "$que: código $RC"; }
        ruta=$DATOS/$archivo
        if [ "$falla" = ilegible ]; then
            grep -qF "WARNING: $nombre ($ruta): no se puede leer: " "$OUT/juego$i.err" \
                || { cat "$OUT/juego$i.err" >&2; fallo "$que: falta el aviso de la lectura"; }
            grep -qF "WARNING: no se guarda $guardado: $ruta no se pudo leer al empezar y se conserva como estaba" \
                "$OUT/juego$i.err" || { cat "$OUT/juego$i.err" >&2; fallo "$que: falta el aviso del guardado omitido"; }
            [ "$(huella "$ruta")" = "$antes" ] || fallo "$que: se escribió encima"
            [ ! -e "$ruta.danado" ] && [ ! -L "$ruta.danado" ] || fallo "$que: se apartó"
        else
            grep -qF "WARNING: $nombre dañado ($ruta): " "$OUT/juego$i.err" \
                || { cat "$OUT/juego$i.err" >&2; fallo "$que: falta el aviso"; }
            grep -qF "; se guarda aparte como $ruta.danado" "$OUT/juego$i.err" || fallo "$que: no dice dónde quedó"
            [ "$(huella "$ruta.danado")" = "$antes" ] || fallo "$que: lo apartado no es lo que había"
            [ -f "$ruta" ] && [ ! -L "$ruta" ] || fallo "$que: la partida no se guardó de nuevo"
        fi
        echo "$que: bien"
    done
done
echo "partida_hostil: bien"
