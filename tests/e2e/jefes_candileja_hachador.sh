# The bosses of days 2 and 3 in the route run: each fights its boss through both phases (the
# trace shows the phase-2 opener), falls well within the run's limit, the day ends, and the
# fight's second screenshot is written. The run is stopped once the day is over.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"

pelea() {
    local dia=$1 jefe=$2 ataque=$3
    local nombre=dia$dia
    hasta_linea "$nombre" 300 "jornada $dia superada" --headless --auto --jornada="$dia" --jefe --velocidad=4 \
        --capturas="$OUT/fotos$dia"
    tiene_linea "$nombre" "JEFE $jefe f1 $(primera_f1 "$jefe")"
    tiene_linea "$nombre" "JEFE $jefe f2 $ataque"
    no_tiene "$nombre" "AUTO_ATASCADO"
    no_tiene "$nombre" "sigue viva"
    # Phase 1 comes before phase 2, and every trace line of this boss comes before the day's end.
    local ultima_f1 primera_f2 fin
    ultima_f1=$(grep -n "^JEFE $jefe f1 " "$OUT/$nombre.out" | tail -n 1 | cut -d: -f1)
    primera_f2=$(grep -n "^JEFE $jefe f2 " "$OUT/$nombre.out" | head -n 1 | cut -d: -f1)
    fin=$(grep -nxF "jornada $dia superada" "$OUT/$nombre.out" | cut -d: -f1)
    [ "$ultima_f1" -lt "$primera_f2" ] || fallo "$nombre: una fase 1 tras la fase 2"
    [ "$(grep -n "^JEFE $jefe " "$OUT/$nombre.out" | tail -n 1 | cut -d: -f1)" -lt "$fin" ] \
        || fallo "$nombre: el jefe sigue atacando tras la jornada"
    local foto
    foto=$(ls "$OUT/fotos$dia"/j0"${dia}"_s*_pelea2.png 2>/dev/null | head -n 1)
    [ -n "$foto" ] || fallo "$nombre: no se escribió la captura pelea2"
    [ "$(tamano_png "$foto")" = "640 360" ] || fallo "$foto: $(tamano_png "$foto")"
}

primera_f1() {
    case $1 in
        candileja) echo rebote ;;
        hachador) echo hachazo ;;
    esac
}

pelea 2 candileja partir
pelea 3 hachador troncos
echo "jefes_candileja_hachador: bien"
