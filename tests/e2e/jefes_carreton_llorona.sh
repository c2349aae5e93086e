# The bosses of days 4 and 5 in the automatic route run: each falls inside the run's time for a
# fight, its day ends, and the fight is photographed; the cart traces its attacks and reaches
# its second phase with a charge.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
cd "$OUT"

for d in 4 5; do
    # The run would go on to the last day; it is stopped once this one is over.
    hasta_linea "j$d" 300 "jornada $d superada" --headless --auto --jefe "--jornada=$d" --capturas=fotos$d
    no_tiene "j$d" "AUTO_ATASCADO"
    ! grep -q "sigue viva" "$OUT/j$d.err" || fallo "j$d: una rutina siguió tras la caída"
    foto=$(sed -n "s|^CAPTURA \(fotos$d/j0${d}_s[0-9]*_pelea2\.png\) ok$|\1|p" "$OUT/j$d.out" | head -n 1)
    [ -n "$foto" ] || fallo "j$d: sin captura pelea2"
    [ "$(tamano_png "$foto")" = "640 360" ] || fallo "$foto mide $(tamano_png "$foto")"
done

tiene_linea j4 "JEFE carreton f1 pasada"
tiene_linea j4 "JEFE carreton f2 pasada"
# The trace names only the cart's own attacks, and phase 2 comes after phase 1.
! grep "^JEFE carreton" "$OUT/j4.out" | grep -qvE '^JEFE carreton f[12] (pasada|rueda|farol)$' \
    || fallo "j4: un ataque ajeno en la traza"
[ "$(grep -n '^JEFE carreton f2' "$OUT/j4.out" | head -n 1 | cut -d: -f1)" -gt \
  "$(grep -n '^JEFE carreton f1' "$OUT/j4.out" | tail -n 1 | cut -d: -f1)" ] || fallo "j4: fase 1 tras la 2"
# The weeping woman does not trace.
no_tiene j5 "JEFE llorona"
echo "jefes_carreton_llorona: bien"
