# The codex and the travel map as one-shot pictures and as automatic runs: every tab of the codex
# with everything open; the bosses' and relics' tabs with nothing won, whose names and pages are
# hidden (less ink in the list and on the page); the map with everything walked, at day 1 (the
# first boss still hidden in the panel) and at day 4; and both screens, left alone in automatic
# mode, back on the title, whose automatic run then starts a new game.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
BRILLO="$(dirname "$BIN")/brillo_png"

foto() {  # foto <name> args...: one picture, exit 0, "FOTO ... ok", the whole view
    local nombre=$1
    shift
    correr "$nombre" 60 --headless "$@" "--foto=$OUT/$nombre.png"
    [ "$RC" -eq 0 ] || fallo "$nombre: código $RC"
    tiene_linea "$nombre" "FOTO $OUT/$nombre.png ok"
    no_tiene "$nombre" "pantalla no disponible"
    [ "$(tamano_png "$OUT/$nombre.png")" = "640 360" ] || fallo "$nombre.png no mide 640 x 360"
}

for k in jefe enemigo personaje reliquia palabra cultura; do
    foto "codice_$k" --pantalla=codice "--datos=tab:$k" --todo
done

# With no day won the bosses and relics are "???" in the list, and their pages only the notice.
for k in jefe reliquia; do
    foto "oculto_$k" --pantalla=codice "--datos=tab:$k"
    for zona in "20 50 200 280" "250 140 360 190"; do
        abierta=$("$BRILLO" "$OUT/codice_$k.png" $zona)
        oculta=$("$BRILLO" "$OUT/oculto_$k.png" $zona)
        [ "$abierta" -ge $((oculta + 4)) ] || fallo "$k: lo oculto no se ve oculto en ($zona): $oculta frente a $abierta"
    done
done

foto mapa_todo --pantalla=mapa --todo
foto mapa_j4 --jornada=4 --pantalla=mapa
# On day 1 the first place is selected as with everything open, but its boss is still "???".
foto mapa_j1 --jornada=1 --pantalla=mapa
zona="425 170 190 60"
abierta=$("$BRILLO" "$OUT/mapa_todo.png" $zona)
oculta=$("$BRILLO" "$OUT/mapa_j1.png" $zona)
[ "$abierta" -ge $((oculta + 4)) ] || fallo "mapa: el espanto del primer día no se ve oculto ($oculta frente a $abierta)"

# Left alone, each screen goes back to the title, which in automatic mode starts a new game: the
# prologue's flow line is the sign that the title was reached. The run goes on through the whole
# campaign, so it is stopped once that line is out.
for p in codice mapa; do
    set +e
    timeout 20 "$BIN" --headless "--pantalla=$p" --auto >"$OUT/auto_$p.out" 2>"$OUT/auto_$p.err"
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ] || fallo "auto_$p: código $rc"
    primera=$(grep -m1 '^FLUJO ' "$OUT/auto_$p.out" || true)
    case "$primera" in
        "FLUJO prologo j1 -> tarjeta"*) ;;
        *) cat "$OUT/auto_$p.out" >&2; fallo "auto_$p: no volvió al título ($primera)" ;;
    esac
    no_tiene "auto_$p" "pantalla no disponible"
done
echo "codice_mapa: bien"
