// The narration: the lines and their voices, how long each lasts, the narration clock that
// runs through them (taps hurry it), the shots laid over the lines and the time pushed into the
// player, the start line of the command line, and the narration box.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/ordenes.h"
#include "pantallas/cine/cine.h"
#include "pantallas/relato/relato.h"
#include "pantallas/relato/reglas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

constexpr double ALTO_FILA = 26;        // row step of the narration size
constexpr double VELO_CAJA = 0.84;
constexpr double OSCURO_ARRIBA = 0.7;
constexpr int TIRAS_ARRIBA = 8;

}  // namespace

// Voices take the key plus a two-digit number counted from 1, so the third line asks for the key
// followed by "_03". The two lists are paired by index from here on and must keep the same order.
void Relato::_textos_de(const std::string& clave) {
    _lineas = relato::lista_de_textos(eng::jsonu::at(G.textos, clave));
    _voces.clear();
    for (size_t k = 0; k < _lineas.size(); ++k) _voces.push_back(eng::strf("%s_%02d", clave.c_str(), static_cast<int>(k + 1)));
}

double Relato::_medir_voz(const std::string& nombre) const { return relato::largo_voz(nombre, G.idioma); }

// Needs _lineas, _voces, _pre and _auto set beforehand. Durations come first because cine::tender
// lays the shots over them; shots and line starts are then replaced together, so they always
// belong to the same lines.
void Relato::_preparar(const eng::Json& lista) {
    _dur.clear();
    for (size_t i = 0; i < _lineas.size(); ++i) {
        const std::string voz = i < _voces.size() ? _voces[i] : std::string();
        _dur.push_back(relato::duracion_linea(_lineas[i], _medir_voz(voz), _auto));
    }
    cine::Tendido t = cine::tender(lista, _dur, _pre, _auto, [](const std::string& img) { return Cine::textura(img) != nullptr; });
    _planos = std::move(t.planos);
    _cola = std::move(t.cola);
    _ini = std::move(t.ini);
}

// Searches from the end, so the answer is the last line whose start has been reached. -1 means the
// clock is still before the first line.
int Relato::_linea_en(double tl) const {
    for (int i = static_cast<int>(_lineas.size()) - 1; i >= 0; --i)
        if (eng::time_reached(tl, _ini[i])) return i;
    return -1;
}

bool Relato::_narrar(double dt, bool pulsado) {
    _tl += dt;
    if (const int l = _linea_en(_tl); l != _i) _entrar_linea(l);
    maquina.avanzar(dt);
    // A tap has three outcomes: before the first line it jumps to that line's start; with text
    // still being typed it completes it, unless _un_toque is set; otherwise it cuts the voice and
    // jumps to the next start.
    if (pulsado) {
        if (_i < 0) {
            _tl = _ini.front();
        } else if (!maquina.completa() && !_un_toque) {
            maquina.completar();
        } else {
            Snd().callar_voz();
            // On the last line this reads the entry after its start, so _ini has to hold one entry
            // more than there are lines.
            _tl = _ini[_i + 1];
        }
        // The tap may have moved the clock, so the line is looked up again and text, voice and
        // shot change in this same frame.
        if (const int l = _linea_en(_tl); l != _i) _entrar_linea(l);
    }
    _mover_cine();
    return eng::time_reached(_tl, _total());
}

void Relato::_entrar_linea(int i, int tam) {
    _i = i;
    // _i is already stored, so -1 is remembered as "no line" and the box stays hidden; the
    // typewriter keeps its old text.
    if (i < 0 || i >= static_cast<int>(_lineas.size())) return;
    const std::string& linea = _lineas[i];
    maquina.fijar(Ui::partir(linea, _ancho_texto(), tam));
    const int puntos = static_cast<int>(std::count(linea.begin(), linea.end(), '.'));
    // Read after fijar, because the speed depends on the total of the text just set, spread over
    // this line's duration with its full stops counted.
    maquina.vel = relato::velocidad_linea(maquina.total, _dur[i], puntos);
    _con_voz = false;
    const std::string voz = i < static_cast<int>(_voces.size()) ? _voces[i] : std::string();
    // The voice counts only if it has a measured length and playback also reports one. Otherwise
    // the typewriter's own sound stays on.
    if (!_auto && _medir_voz(voz) > 0.0) _con_voz = Snd().voz(voz) > 0.0;
    maquina.sonido = !_con_voz;
    if (_auto) maquina.completar();
}

void Relato::_mover_cine() {
    Cine* c = cine();
    if (!c || _planos.empty()) return;
    // The epsilon makes a shot change on the same frame as a line that starts with it. Before the
    // first shot, the first one is used.
    const int k = std::max(0, cine::plano_en(_planos, _tl + eng::TIME_EPS));
    const eng::Json& p = _planos[k];
    const double ini = eng::jsonu::num(p, "_ini", 0.0);
    const double t = _tl - ini;
    if (k != _plano_i) {
        _plano_i = k;
        // A new shot gets the time already elapsed in it, so a jump of the clock can land in its
        // middle. Afterwards its time is derived from _tl and cannot drift from the lines.
        c->poner(p, eng::jsonu::num(p, "_fin", ini + 0.01) - ini, t);
    } else {
        c->fijar_t(t);
    }
}

void Relato::_plano_fijo(const eng::Json& p, double d) {
    Cine* c = cine();
    if (!c) return;
    c->poner(cine::plano_fijo(p, d, [](const std::string& img) { return Cine::textura(img) != nullptr; }), d, 0.0);
}

void Relato::_linea_pedida() {
    const Main* m = G.main.get();
    if (!m || _ini.empty()) return;
    const int n = static_cast<int>(_lineas.size());
    for (const std::string& a : m->argumentos()) {
        if (a.rfind("--linea=", 0) != 0) continue;
        const int pedida = static_cast<int>(numero_de(a.substr(8)));
        // Counted from 1 and clamped: with 5 lines, 3 gives _ini[2] and 99 gives _ini[4]. Only the
        // clock moves; the next _narrar enters the line. If the argument is repeated, the last one
        // wins.
        _tl = _ini[std::clamp(pedida - 1, 0, std::max(0, n - 1))];
    }
}

// ------------------------------------------------------------------ the narration box

void Relato::_dib_narracion(eng::Canvas& c) {
    if (_i < 0 || maquina.lineas.empty()) return;
    std::string donde = "abajo";
    if (const Cine* r = cine()) donde = eng::jsonu::str(r->plano.d, "texto", "abajo");
    if (donde == "no") return;
    const Margenes m = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    const int filas = static_cast<int>(maquina.lineas.size());
    double y0;
    if (donde == "arriba") {
        y0 = std::round(m.arriba + 30.0);
        const double fondo = y0 + filas * ALTO_FILA + 10.0;
        c.rect({0, 0, static_cast<float>(vw), static_cast<float>(fondo)}, eng::Color(0, 0, 0, OSCURO_ARRIBA));
        // The dark band ends in 3 px strips that fade out: alpha 0.7 * 8/9 = 0.62 in the first,
        // 0.7 * 1/9 = 0.08 in the last.
        for (int k = 0; k < TIRAS_ARRIBA; ++k)
            c.rect({0, static_cast<float>(fondo + 3 * k), static_cast<float>(vw), 3},
                   eng::Color(0, 0, 0, static_cast<float>(OSCURO_ARRIBA * (TIRAS_ARRIBA - k) / (TIRAS_ARRIBA + 1.0))));
    } else {
        // Room for at least two rows is kept, so a one-row line starts at the same height as a
        // two-row one; a third row pushes the start up by 26.
        y0 = std::round(vh - m.abajo - 18.0 - std::max(filas, 2) * ALTO_FILA);
        Ui::velo(c, vw, y0 - 66.0, y0 - 16.0, vh, VELO_CAJA);
    }
    const float cx = static_cast<float>(vw / 2.0);
    Ui::texto_espaciado(c, {cx, static_cast<float>(y0 - 17.0)}, NARRADOR, Ui::ORO.with_alpha(0.85f), Ui::TAM, 2,
                        Ui::CENTRO);
    for (int k = 0; k < filas; ++k) {
        // Centred by the width of the whole row, not of the part typed so far, so the text does
        // not slide as letters appear.
        const double x = std::round(cx - Ui::ancho(maquina.lineas[k], TAM_NARRACION) / 2.0);
        Ui::texto(c, {static_cast<float>(x), static_cast<float>(y0 + ALTO_FILA * k)}, maquina.parcial(k), Ui::TINTA,
                  TAM_NARRACION);
    }
    if (maquina.completa() && !_auto && donde == "abajo") _dib_indicador(c);
}
