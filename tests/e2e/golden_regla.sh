# The scripts' golden rule, on como_golden itself with a golden folder of our own: a match
# passes and leaves nothing; a mismatch fails and leaves its picture in the build folder ($OUT),
# never beside the golden; a missing golden fails and none is written. The reviewed goldens are
# not touched by any of it.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
unset EVA_REGENERAR_GOLDEN

REALES=$GOLDEN_DIR
huella() { (cd "$1" && find . -type f | sort | xargs -r md5sum); }
ANTES=$(huella "$REALES")

GOLDEN_DIR="$OUT/golden"
mkdir -p "$GOLDEN_DIR"
cp "$REALES/hud_panel.png" "$GOLDEN_DIR/regla.png"
cp "$REALES/hud_panel.png" "$OUT/igual.png"
cp "$REALES/hud_jefe.png" "$OUT/otra.png"
solo_el_golden() { [ "$(ls -A "$GOLDEN_DIR")" = "regla.png" ] || fallo "$1: la carpeta del golden tiene $(ls -A "$GOLDEN_DIR" | tr '\n' ' ')"; }

# A match.
(como_golden "$OUT/igual.png" regla) 2>"$OUT/igual.err" || fallo "igual: no pasó ($(cat "$OUT/igual.err"))"
[ ! -e "$OUT/regla.new.png" ] || fallo "igual: dejó una foto nueva"
solo_el_golden igual

# A mismatch: it fails, and its picture is in the build folder only.
if (como_golden "$OUT/otra.png" regla) 2>"$OUT/otra.err"; then fallo "otra: pasó siendo otra imagen"; fi
[ -s "$OUT/regla.new.png" ] || fallo "otra: no dejó su foto en $OUT"
"$(dirname "$BIN")/comparar_png" "$OUT/regla.new.png" "$OUT/otra.png" 0 0 "$OUT/nada.png" \
    || fallo "otra: la foto dejada no es la de la prueba"
solo_el_golden otra
cmp -s "$GOLDEN_DIR/regla.png" "$REALES/hud_panel.png" || fallo "otra: el golden cambió"

# No golden: it fails and writes none.
rm "$GOLDEN_DIR/regla.png"
if (como_golden "$OUT/igual.png" regla) 2>"$OUT/falta.err"; then fallo "falta: pasó sin golden"; fi
[ -z "$(ls -A "$GOLDEN_DIR")" ] || fallo "falta: se escribió $(ls -A "$GOLDEN_DIR")"

[ "$(huella "$REALES")" = "$ANTES" ] || fallo "los goldens revisados cambiaron"
echo "golden_regla: bien"
