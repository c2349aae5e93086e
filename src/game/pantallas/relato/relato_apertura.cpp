// The opening, shown once per launch before the title screen: a lamp grows in the dark, the
// fireflies rise, the country shows, and three dark silhouettes rise as the second line names
// the country and its roots. And the prologue, narrated over its shot list and closed by a sign.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/files.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"
#include "pantallas/relato/relato.h"
#include "pantallas/relato/reglas.h"
#include "pantallas/cine/cine.h"
#include "pantallas/cine/tablas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Json;

constexpr double APERTURA_COLA = 0.5;    // s the opening stays after its total
constexpr double APERTURA_TOQUE = 0.4;   // a tap ends the opening only after this
constexpr double APERTURA_FUNDE = 0.25;  // a line fades in over this
constexpr double CIERRE_TOQUE = 0.6;     // a tap ends the closing sign only after this
// Stands in for the sign's full time in automatic runs; _dur_cierre picks between the two.
constexpr double CIERRE_AUTO = 0.5;

// The three silhouettes that rise in the opening: strip, x share, height share of the view and
// the word of the second line they rise on (none: a share of the first line).
struct SiluetaApertura {
    const char* tira;
    double x;
    double alto;
    const char* palabra;
};
// Rows keep the order of the words in the second line. The row index also sets the fallback time
// of a word that is not found, so moving a row changes that time. Words are written in lower case
// because they are searched for in a lower-cased line.
constexpr SiluetaApertura SILUETAS_APERTURA[] = {
    {"jefe_sayona", 0.065, 0.36, nullptr},
    {"jefe_silbon", 0.225, 0.38, "país"},
    {"jefe_jinete", 0.855, 0.36, "raíces"},
};

// Turns a colour into the three-number list the layers use; alpha is dropped and goes in the
// layer's own "alfa".
Json color(eng::Color c) { return Json::array({c.r, c.g, c.b}); }

}  // namespace

// ------------------------------------------------------------------ the opening

void Relato::_armar_apertura() {
    Snd().parar_musica(0.2);
    _textos_de("apertura");
    if (_lineas.empty()) {
        // Both lists must stay parallel: line k speaks with voice k, and the names count from one,
        // "apertura_01" and "apertura_02".
        _lineas.assign(APERTURA.begin(), APERTURA.end());
        _voces.clear();
        for (size_t k = 0; k < _lineas.size(); ++k) _voces.push_back(eng::strf("apertura_%02d", static_cast<int>(k + 1)));
    }
    _pre = APERTURA_PRE;
    // No shot list is laid on the lines here, as the opening builds its single shot by hand below.
    // This has to come first all the same: the layer times are worked out from _ini, _dur and the
    // total.
    _preparar(Json::array());
    const double total = _total();
    const double vh = G.vh();

    Json capas = Json::array();
    capas.push_back({{"tipo", "candil_dibujo"}, {"pf", {0.5, 0.32}}, {"t0", 0}, {"crece", 0.35}, {"energia", 2.2},
                     {"radio", 1.35}});
    capas.push_back({{"tipo", "luciernagas"}, {"zonaf", {0.02, 0.05, 0.96, 0.93}}, {"n", 22}, {"sube_borde", true},
                     {"t0", 0.2}, {"sube", 0.8}, {"color", {0.85, 1.0, 0.45}}, {"grande", true}});
    // The painted map wins over the drawn outline. With neither resource the opening still runs,
    // just without the country.
    if (G.tex("ui/mapa_venezuela.png")) {
        capas.push_back({{"tipo", "mapa"}, {"pf", {0.5, 0.38}}, {"t0", 0}, {"sube", 0.5}, {"alfa", 1.0},
                         {"alto", std::round(0.6 * vh)}});
    } else if (eng::files::exists(eng::files::res("data/venezuela_contorno.json"))) {
        capas.push_back({{"tipo", "contorno"}, {"pf", {0.5, 0.38}}, {"t0", 0}, {"sube", 0.5}, {"alfa", 1.0},
                         {"alto_f", 0.6}, {"color", color(Ui::ORO_CLARO)}, {"grosor", 2.0}, {"brillo", true}});
    }
    Json sonidos = Json::array({{{"t", 0}, {"sfx", "candle"}, {"vol", 0.6}}});
    // With a single line there are no silhouettes, since two of them are timed on _ini[1] and
    // _dur[1].
    if (_lineas.size() >= 2) {
        const Margenes m = G.seguro();
        // Bottom of the safe area as a share of the view height. In a view 360 high with a 36 px
        // margin it is 0.9, so the silhouettes are placed at 0.68 instead of 0.74.
        const double pie = (vh - m.abajo) / vh;
        const std::string segunda = eng::utf8::lower(_lineas[1]);
        const double largo = static_cast<double>(eng::utf8::length(segunda));
        int fila = 0;
        for (const SiluetaApertura& s : SILUETAS_APERTURA) {
            double t0;
            if (!s.palabra) {
                t0 = _ini[0] + 0.55 * _dur[0];
            } else {
                // The word's place in the line becomes a moment in its narration. In the built-in
                // line "país" starts at character 23 of 137, so it rises at 0.168 * 0.85, about
                // 14% into the line; "raíces", at 103, comes at about 64%. A word that is missing
                // falls back to 0.6 or 0.9 by row, which keeps the silhouettes one after another.
                const long donde = eng::utf8::find(segunda, s.palabra);
                const double f = donde >= 0 ? donde / std::max(1.0, largo) : 0.3 + 0.3 * fila;
                t0 = _ini[1] + f * 0.85 * _dur[1];
            }
            capas.push_back({{"tipo", "silueta"}, {"tira", s.tira}, {"pf", {s.x, std::min(0.74, pie - 0.22)}},
                             {"alto", std::round(s.alto * vh)}, {"alfa", 0.75}, {"t0", t0}, {"dur", 0.5},
                             {"t_ojos", t0 + 0.1}, {"apaga", total + 0.3}, {"apaga_dur", 0.5},
                             {"filo", {1.0, 0.78, 0.38}}, {"filo_a", 1.0}, {"filo_todo", true},
                             {"relleno", {0.13, 0.08, 0.06}}, {"ojos_tam", 3.0}, {"ojos_color", {1.0, 0.18, 0.1}}});
            sonidos.push_back({{"t", t0 + 0.1}, {"sfx", "boss_roar"}, {"tono", 0.6}, {"vol", 0.45}});
            ++fila;
        }
    }
    sonidos.push_back({{"t", total}, {"sfx", "verse"}, {"tono", 0.8}, {"vol", 0.5}});
    // One shot on black holds everything. It is given 0.6 s past the total, longer than
    // APERTURA_COLA, so the picture does not run out before the screen ends.
    const Json plano{{"img", ""}, {"fondo", "negro"}, {"capas", capas}, {"sonidos", sonidos}};
    cine()->poner(plano, total + 0.6, 0.0);
}

// One size serves all the lines: 33 while each wraps into two rows at most, otherwise the
// narration size for the whole opening. Entering a line and drawing it both ask here, so the rows
// are drawn at the size they were wrapped for.
int Relato::_tam_apertura() const {
    for (const std::string& l : _lineas)
        if (Ui::partir(l, _ancho_texto(), 33).size() > 2) return TAM_NARRACION;
    return 33;
}

void Relato::_paso_apertura(double dt, bool pulsado) {
    // Automatic runs leave as soon as the input guard has passed, without ever starting the
    // narration clock.
    if (_auto) {
        if (_t > GUARDA + eng::TIME_EPS) _terminar();
        return;
    }
    if (pulsado && _t > APERTURA_TOQUE) {
        _terminar();
        return;
    }
    _tl += dt;
    // A line is entered only when the index changes; entering it on every frame would keep
    // restarting the typewriter.
    if (const int l = _linea_en(_tl); l != _i) _entrar_linea(l, _tam_apertura());
    maquina.avanzar(dt);
    // Picture and narration share _tl, so the layer times computed in _armar_apertura match the
    // words.
    if (Cine* c = cine()) c->fijar_t(_tl);
    if (eng::time_reached(_tl, _total() + APERTURA_COLA)) _terminar();
}

void Relato::_dib_apertura(eng::Canvas& c) {
    // Before the first line starts _i is -1, and _ini[_i] below must not be read then.
    if (_i < 0 || _i >= static_cast<int>(_lineas.size()) || maquina.lineas.empty()) return;
    const int tam = _tam_apertura();
    const int paso = Ui::paso(tam);
    const int filas = static_cast<int>(maquina.lineas.size());
    // The last row counts its letter height, not a full row step, so the text block ends 12 px
    // above the bottom margin.
    const double alto = paso * (filas - 1) + tam;
    const Margenes m = G.seguro();
    const double vw = G.vw();
    const double arriba = std::round(G.vh() - m.abajo - 12.0 - alto);
    const float a = static_cast<float>(std::clamp((_tl - _ini[_i]) / APERTURA_FUNDE, 0.0, 1.0));
    c.rect({0, static_cast<float>(arriba - 10), static_cast<float>(vw), static_cast<float>(alto + 20)},
           eng::Color(0, 0, 0, 0.35f * a));
    for (int k = 0; k < filas; ++k) {
        // Centred on the width of the whole row, not of the part typed so far; otherwise the text
        // would slide left as letters appear.
        const double x = std::round(vw / 2.0 - Ui::ancho(maquina.lineas[k], tam) / 2.0);
        Ui::texto(c, {static_cast<float>(x), static_cast<float>(arriba + paso * k)}, maquina.parcial(k),
                  Ui::ORO_CLARO.with_alpha(a), tam);
    }
}

// ------------------------------------------------------------------ the prologue

void Relato::_armar_prologo() {
    _textos_de("prologo");
    _pre = 0.0;
    _preparar(eng::jsonu::at(cine::PLANOS(), "prologo"));
    _linea_pedida();
    _t_cierre = _total();
    // A last shot marked "texto": "no" belongs to the closing sign, so the sign opens at that
    // shot's start. Without one it opens at the end of the narration.
    if (!_planos.empty() && eng::jsonu::str(_planos.back(), "texto") == "no")
        _t_cierre = eng::jsonu::num(_planos.back(), "_ini", _t_cierre);
    if (_lineas.empty()) {
        _terminar();
        return;
    }
    _mover_cine();
}

double Relato::_dur_cierre() const { return _auto ? CIERRE_AUTO : cine::LETRERO_PROLOGO_DUR; }

// Moves the prologue from narration to sign. Setting _cierre to zero or more is what makes
// _dib_prologo draw the sign, and _tl jumps to the sign's start in case the narration was cut
// short.
void Relato::_abrir_cierre() {
    Snd().callar_voz();
    _cierre = 0.0;
    maquina.fijar({});
    _tl = _t_cierre;
    Cine* c = cine();
    if (!c) return;
    if (!_planos.empty() && eng::jsonu::str(_planos.back(), "texto") == "no") {
        // The index is kept in step with the shot put on by hand. That shot starts from its own
        // zero, which is why _paso_cierre feeds the player _cierre and not _tl.
        _plano_i = static_cast<int>(_planos.size()) - 1;
        c->poner(_planos.back(), _dur_cierre(), 0.0);
    } else {
        _mover_cine();
    }
}

void Relato::_paso_cierre(double dt, bool pulsado) {
    _cierre += dt;
    _tl += dt;
    if (Cine* c = cine()) c->fijar_t(_cierre);
    if (eng::time_reached(_cierre, _dur_cierre()) || (pulsado && _cierre > CIERRE_TOQUE)) _terminar();
}

void Relato::_dib_prologo(eng::Canvas& c) {
    const Margenes m = G.seguro();
    Ui::texto_espaciado(c, {static_cast<float>(m.izq + 6), static_cast<float>(m.arriba + 6)}, "PRÓLOGO",
                        Ui::ORO.with_alpha(0.9f), Ui::TAM, 3, Ui::IZQ);
    _dib_narracion(c);
    if (_cierre < 0.0) return;
    const double dur = _dur_cierre();
    // The product of two ramps: in over the first 0.4 s, out over the last 0.35 s. At 0.2 s the
    // sign is half visible. Automatic runs show it at full strength from the first frame.
    const float a = _auto ? 1.0f
                          : static_cast<float>(std::clamp(_cierre / 0.4, 0.0, 1.0) *
                                               std::clamp((dur - _cierre) / 0.35, 0.0, 1.0));
    const double vw = G.vw();
    const std::string letrero = cine::LETRERO_PROLOGO;
    const int tam = Ui::ancho(letrero, 33) <= vw - 40 ? 33 : TAM_NARRACION;
    const double arriba = std::round(G.vh() / 2.0 - tam / 2.0);
    c.rect({0, static_cast<float>(arriba - 14), static_cast<float>(vw), static_cast<float>(tam + 34)},
           eng::Color(0, 0, 0, 0.45f * a));
    Ui::texto(c, {static_cast<float>(vw / 2.0), static_cast<float>(arriba)}, letrero, Ui::ORO_CLARO.with_alpha(a), tam,
              Ui::CENTRO);
    // The ornament's width is scaled by the same fade, so it opens and closes with the sign.
    Ui::filete(c, {static_cast<float>(vw / 2.0), static_cast<float>(arriba + tam + 10)}, 110.0 * a,
               Ui::ORO.with_alpha(a));
}
