#include "ui/maquina.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "engine/util/utf8.h"
#include "sonido/snd.h"

namespace Ui {

namespace {
constexpr double TONO_MIN = 0.94, TONO_MAX = 1.06;
constexpr int LETRAS_POR_CLIC = 3;
}  // namespace

void Maquina::fijar(std::vector<std::string> nuevas) {
    lineas = std::move(nuevas);
    cps_.clear();
    total = 0;
    for (const std::string& l : lineas) {
        cps_.push_back(eng::utf8::decode(l));
        total += static_cast<int>(cps_.back().size());
    }
    vistos = 0.0;
    pausa_ = 0.0;
    clics_ = 0;
}

bool Maquina::completa() const { return static_cast<int>(std::floor(vistos)) >= total; }

void Maquina::completar() { vistos = total; }

char32_t Maquina::_caracter(int indice) const {
    for (const std::u32string& l : cps_) {
        if (indice < static_cast<int>(l.size())) return l[indice];
        indice -= static_cast<int>(l.size());
    }
    return 0;
}

void Maquina::avanzar(double dt) {
    if (completa()) return;
    if (pausa_ > 0.0) {
        pausa_ -= dt;  // what the pause overshoots is not carried into the reveal
        return;
    }
    int antes = static_cast<int>(std::floor(vistos));
    vistos = std::min<double>(total, vistos + vel * dt);
    // Summed frame times fall a hair short of whole characters (sixty 1/60 s frames at 46 a
    // second add up to 45.99999...); count those as reached, or a character shows a frame late.
    const double entero = std::ceil(vistos);
    if (entero - vistos < eng::TIME_EPS) vistos = entero;
    int ahora = static_cast<int>(std::floor(vistos));
    for (int i = antes; i < ahora; ++i) {
        char32_t c = _caracter(i);
        if (c == U'.' || c == U'!' || c == U'?' || c == U':') pausa_ = PAUSA_PUNTO;
        else if (c == U',' || c == U';') pausa_ = PAUSA_COMA;
        else continue;
        vistos = i + 1;  // the reveal stops just after the mark
        break;
    }
    int grupos = static_cast<int>(std::floor(vistos / LETRAS_POR_CLIC));
    if (sonido && grupos > clics_) {
        clics_ = grupos;
        Snd().sfx("text", eng::Rng::global().randf_range(TONO_MIN, TONO_MAX));
    }
}

std::string Maquina::parcial(int i) const {
    if (i < 0 || i >= static_cast<int>(cps_.size())) return "";
    int n = static_cast<int>(std::floor(vistos));
    for (int k = 0; k < i; ++k) n -= static_cast<int>(cps_[k].size());
    n = std::clamp(n, 0, static_cast<int>(cps_[i].size()));
    return eng::utf8::encode(std::u32string_view(cps_[i]).substr(0, n));
}

}  // namespace Ui
