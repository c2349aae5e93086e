# The prologue's shot list played headless by the cutscene probe over 8 lines of 3 s each, as
# the story screen lays it: the shots on their lines and the tails; the thunder, the 80 ms
# vibration and the first step at 10.65 s with the next three 0.32 s apart; a jump of 0.31 s
# that sounds nothing it passes while one of 0.3 s does; going back that replays nothing; and a
# shot entered in its middle, whose music cue acts while its sounds stay silent. The ending and
# the two fixed shots play through, and the pictures of every shot's middle are written.
set -euo pipefail
source "$(dirname "$0")/lib/comun.sh"
preparar "$1" "$2"
SONDA="$(dirname "$BIN")/sonda_cine"

sonda() {
    local nombre=$1
    shift
    set +e
    timeout 300 "$SONDA" "$@" >"$OUT/$nombre.out" 2>"$OUT/$nombre.err"
    RC=$?
    set -e
    [ "$RC" -eq 0 ] || { cat "$OUT/$nombre.err" >&2; fallo "$nombre: código $RC"; }
}
cuenta() { grep -c -- "$2" "$OUT/$1.out" || true; }

sonda prologo --lista=prologo --lineas=8x3 --fotos=mitad "--salida=$OUT/prologo"
tiene_linea prologo "LINEAS 8 total=27.700 colas= 0.00 0.00 0.00 0.00 0.60 1.00 0.50 1.60"
# The shots start where their lines and stretches put them (the last in line 7's tail).
inicios=$(grep '^PLANO ' "$OUT/prologo.out" | sed 's/.* ini=\([0-9.]*\) .*/\1/' | tr '\n' ' ')
[ "$inicios" = "0.000 3.000 6.000 9.000 12.000 14.100 15.600 19.600 20.500 20.800 21.100 21.400 23.100 24.600 26.100 " ] ||
    fallo "inicios de los planos: $inicios"
tiene_linea prologo "SFX reloj=10.650 thunder tono=0.70 vol=0.90"
tiene_linea prologo "VIBRA reloj=10.650 80"
tiene_linea prologo "SFX reloj=10.650 land tono=0.60 vol=0.30"
for paso in "4.5 debido=10.970" "4.6 debido=11.290" "4.7 debido=11.610"; do
    grep -q "^SENAL $paso " "$OUT/prologo.out" || fallo "falta el paso $paso"
done
[ "$(cuenta prologo 'land tono=0.60')" -eq 4 ] || fallo "los pasos de la tormenta no son cuatro"
# At 62 % of line 5 (15 + 1.86 s) the music stops at once and the blow sounds.
tiene_linea prologo "PARAR reloj=17.467 fundido=0.00"
tiene_linea prologo "SFX reloj=17.467 hit tono=0.50 vol=0.60"
[ "$(ls "$OUT/prologo"/prologo_p*.png | wc -l)" -eq 15 ] || fallo "faltan fotos del prólogo"
# Every photo shows the shot: a black frame means the picture was never drawn.
BRILLO="$(dirname "$BIN")/brillo_png"
fotos_con_cuadro() {
    local f b
    for f in "$@"; do
        b=$("$BRILLO" "$f" 0 0 640 360) || fallo "no se lee $f"
        [ "$b" -ge 10 ] || fallo "foto negra ($b): $f"
    done
}
fotos_con_cuadro "$OUT/prologo"/prologo_p*.png

# From 10.6 s, a jump of 0.31 s passes the thunder, the vibration and the first step silently
# (they still count as fired); the next step sounds in its time.
sonda salto_031 --lista=prologo --lineas=8x3 --saltos=10.6:10.91 --hasta=12
tiene_linea salto_031 "SALTO 10.600 -> 10.910"
grep -q "^SENAL 4.2 debido=10.650 reloj=10.910 " "$OUT/salto_031.out" || fallo "salto_031: el trueno no quedó disparado"
no_tiene salto_031 "thunder tono"
no_tiene salto_031 "VIBRA"
[ "$(cuenta salto_031 'SFX reloj=[0-9.]* land tono=0.60')" -eq 3 ] || fallo "salto_031: los pasos siguientes no suenan"
# A jump of 0.3 s still sounds what it passes.
sonda salto_030 --lista=prologo --lineas=8x3 --saltos=10.6:10.9 --hasta=12
tiene_linea salto_030 "SFX reloj=10.900 thunder tono=0.70 vol=0.90"
tiene_linea salto_030 "VIBRA reloj=10.900 80"

# Back from 11.0 s to 9.5 s and on again: nothing fires twice, and what was still due comes.
sonda atras --lista=prologo --lineas=8x3 --saltos=11.0:9.5 --hasta=12.5
tiene_linea atras "SALTO 11.000 -> 9.500"
[ "$(cuenta atras 'thunder tono')" -eq 1 ] || fallo "atras: el trueno sonó otra vez"
[ "$(cuenta atras 'VIBRA')" -eq 1 ] || fallo "atras: vibró otra vez"
[ "$(cuenta atras 'land tono=0.60')" -eq 4 ] || fallo "atras: los pasos no son cuatro"

# Entering shot 5 half a second in: its music cue acts, its heartbeat stays silent at first.
sonda a_mitad --lista=prologo --lineas=8x3 --saltos=8.0:12.5 --hasta=13.5
tiene_linea a_mitad "PLANO 5 reloj=12.500 ini=12.000 fin=14.100 img=ui/prologo_2"
tiene_linea a_mitad "ATENUAR reloj=12.500 0.30 0.60"
no_tiene a_mitad "SFX reloj=12.500"
tiene_linea a_mitad "SFX reloj=12.900 land tono=0.45 vol=0.50"

# The ending over 11 lines, and the fixed shots of the credits and game over.
sonda final --lista=final --lineas=11x3 --fotos=mitad "--salida=$OUT/final"
tiene_linea final "LINEAS 11 total=33.600 colas= 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.60"
[ "$(grep -c '^PLANO ' "$OUT/final.out")" -eq 9 ] || fallo "final: no son nueve planos"
tiene_linea final "SFX reloj=20.100 verse tono=0.80 vol=0.50"
sonda creditos --lista=creditos --fotos=15 "--salida=$OUT/creditos"
tiene_linea creditos "PLANO 1 reloj=0.000 ini=0.000 fin=30.000 img=ui/final_2"
sonda gameover --lista=gameover --fotos=3 "--salida=$OUT/gameover"
tiene_linea gameover "SFX reloj=0.300 bell tono=0.50 vol=1.00"
fotos_con_cuadro "$OUT/final"/*.png "$OUT/creditos"/*.png "$OUT/gameover"/*.png
echo "cine_sonda: bien"
