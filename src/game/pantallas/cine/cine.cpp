// The cutscene player: shots, time, cues, the camera and the frame state. Its drawing is in
// cine_dibujo.cpp.
#include "pantallas/cine/cine.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace {

// The story screens make their player by this name.
RegistroComponente registro("pantallas/cine", [] { return std::make_unique<Cine>(); });

constexpr double VOL_PLENO = 0.999;     // a factor below this is a turned-down music
constexpr double IGUALES = 1e-3;        // camera rectangles this close do not travel
constexpr double ATENUAR_MIN = 0.01;
constexpr const char* CERCA = "cerca";  // the `filtro` that samples pictures by nearest pixel
const Rect2 ENCUADRE_ENTERO{0, 0, 640, 360};

using cine::f;

// Lets camara() tell a camera that stays put, which gets the slow push-in, from one that travels.
bool casi_igual(const Rect2& a, const Rect2& b) {
    return std::fabs(a.pos.x - b.pos.x) < IGUALES && std::fabs(a.pos.y - b.pos.y) < IGUALES &&
           std::fabs(a.size.x - b.size.x) < IGUALES && std::fabs(a.size.y - b.size.y) < IGUALES;
}

}  // namespace

PasadaCine::PasadaCine(Tipo tipo, Cine* cine) : tipo_(tipo), cine_(cine) {}

void PasadaCine::_draw(eng::Canvas& c) {
    switch (tipo_) {
    case Tipo::Siluetas:
        cine_->_dibujar_siluetas(c);
        break;
    case Tipo::Suma:
        cine_->_dibujar_suma(c);
        break;
    case Tipo::Frente:
        cine_->_dibujar_frente(c);
        break;
    }
}

// The children are added in drawing order, so moving an add_child changes what covers what. The
// last call fills the frame state before a shot exists.
Cine::Cine() {
    set_name(NOMBRE);
    auto siluetas = std::make_unique<PasadaCine>(PasadaCine::Tipo::Siluetas, this);
    siluetas->set_name("siluetas");
    siluetas->flat = true;
    add_child(std::move(siluetas));
    auto suma = std::make_unique<PasadaCine>(PasadaCine::Tipo::Suma, this);
    suma->set_name("suma");
    suma->blend = eng::BlendMode::Add;
    add_child(std::move(suma));
    auto frente = std::make_unique<PasadaCine>(PasadaCine::Tipo::Frente, this);
    frente->set_name("frente");
    add_child(std::move(frente));
    _calcular();
}

// ---- shots and time ----

void Cine::poner(const cine::Plano& p, double duracion, double t0) {
    // Must run before plano, dur and imagen_ are replaced. The tint is taken at x = dur, the old
    // shot's closing colour, whatever moment it was cut at.
    if (puesto_) anterior_ = {true, plano, imagen_, _cam, tinte(plano.d, dur, dur)};
    plano = p;
    if (!plano.d.is_object()) plano.d = Json::object();
    puesto_ = true;
    dur = std::max(DUR_MIN, duracion);
    t = t0;
    entra_ = cine::entrada(plano.d);
    entra_dur_ = cine::duracion_entrada(plano.d);
    negro_fin_ = cine::num(plano.d, "negro_fin", 0.0);

    const std::string img = cine::texto(plano.d, "img");
    imagen_ = textura(img);
    // Set both ways for each shot, so a texture that an earlier shot switched to nearest goes back
    // to linear.
    if (imagen_)
        imagen_->set_filter(cine::texto(plano.d, "filtro") == CERCA ? eng::Filter::Nearest : eng::Filter::Linear);
    else if (!img.empty())
        cine::avisar_una_vez("img:" + img, "cine: no hay imagen '" + img + "'; se dibuja el degradado de respaldo");

    capas_.clear();
    const Json& capas = eng::jsonu::at(plano.d, "capas");
    if (capas.is_array())
        for (size_t i = 0; i < capas.size(); ++i)
            if (auto capa = cine::crear_capa(capas[i], static_cast<int>(i))) capas_.push_back(std::move(capa));

    senales_.clear();
    const Json& sonidos = eng::jsonu::at(plano.d, "sonidos");
    if (sonidos.is_array())
        for (const Json& s : sonidos) {
            if (!s.is_object()) continue;
            Senal n;
            n.t = cine::num(s, "t", 0.0);
            n.sfx = cine::texto(s, "sfx");
            n.tono = cine::num(s, "tono", 1.0);
            n.vol = cine::num(s, "vol", 1.0);
            n.dur = cine::num(s, "dur", 0.0);
            // Tested by type, not by content: an empty `mus` string is still a music cue, the one
            // that stops the music.
            n.es_musica = eng::jsonu::at(s, "mus").is_string();
            n.mus = cine::texto(s, "mus");
            n.resp = cine::texto(s, "resp");
            n.con_vibra = eng::jsonu::at(s, "vibra").is_number();
            n.vibra = cine::entero(s, "vibra", 0);
            senales_.push_back(std::move(n));
        }
    // One flag per entry of senales_, under the same index; the two must be rebuilt together.
    _hechos.assign(senales_.size(), false);

    // Layers and cues must already be in place, as both can sound here. A t0 of 0.3 still sounds;
    // 2.0 passes silently.
    _disparar(t0, t0 > SALTO_CALLADO + eng::TIME_EPS);
    _calcular();
}

// Only cues and time change here; the picture follows at the next _calcular(), which _process()
// runs.
void Cine::fijar_t(double nt) {
    if (nt < t) {
        t = nt;  // back in time: nothing fires, and what fired stays fired
        return;
    }
    // Comes before t is updated because the step is measured from the old time: 1.0 to 1.5 is a
    // jump of 0.5, so it is silent.
    _disparar(nt, nt - t > SALTO_CALLADO + eng::TIME_EPS);
    t = nt;
}

eng::TexturePtr Cine::textura(const std::string& img) {
    if (img.empty()) return nullptr;
    if (eng::TexturePtr g = G.tex(img + "_g.png")) return g;
    return G.tex(img + ".png");
}

void Cine::volumen_musica(double fct, double d) {
    _vol_tocado = fct < VOL_PLENO;
    Snd().atenuar(fct, std::max(d, ATENUAR_MIN));
}

void Cine::_vibrar(int ms) { G.vibrar(ms); }

void Cine::_disparar(double hasta, bool callado) {
    for (size_t i = 0; i < senales_.size(); ++i) {
        const Senal& s = senales_[i];
        // The flag outlives a step back in time, so replaying a stretch of the same shot does not
        // repeat its cues.
        if (_hechos[i] || !eng::time_reached(hasta, s.t)) continue;
        _hechos[i] = true;
        if (s.con_vibra) {
            if (!callado) _vibrar(s.vibra);
            // A vibrating cue that also names a sound goes on to play it below.
            if (s.sfx.empty()) continue;
        }
        if (s.es_musica) {
            _musica(s);  // music acts even when the step is silent
            continue;
        }
        if (!s.sfx.empty() && !callado) Snd().sfx(s.sfx, s.tono, s.vol);
    }
    for (auto& capa : capas_) capa->sonar(hasta, callado);
}

void Cine::_musica(const Senal& s) {
    if (s.mus.empty()) {
        Snd().parar_musica(s.dur);
        return;
    }
    // "=" keeps the current track and changes only its volume, which the next line sets in both
    // cases.
    if (s.mus != "=") Snd().musica(s.mus, s.resp);
    volumen_musica(s.vol, s.dur);
}

void Cine::_process(double) { _calcular(); }

void Cine::_exit_tree() {
    if (_vol_tocado) volumen_musica(1.0, VUELTA_VOLUMEN);
}

// ---- camera, tint and the frame state ----

Rect2 Cine::camara(const Json& p, double x, double d) {
    const Rect2 de = cine::rect(p, "de", ENCUADRE_ENTERO);
    const Rect2 a = cine::rect(p, "a", de);
    const double u = std::clamp(x / std::max(DUR_MIN, d), 0.0, 1.0);
    if (casi_igual(de, a)) {
        // Shrinking the rectangle about its centre magnifies the picture: 640 x 360 ends at about
        // 621 x 350, moved in by some 9 and 5.
        const Vec2 size = de.size / f(1.0 + EMPUJE * u);
        return {de.pos + (de.size - size) * 0.5f, size};
    }
    // Eases both ends of the travel: a quarter of the time covers about 0.16 of the way, half
    // covers 0.5.
    const float e = f(u * u * (3.0 - 2.0 * u));
    return {de.pos.lerp(a.pos, e), de.size.lerp(a.size, e)};
}

Color Cine::tinte(const Json& p, double x, double d) {
    const Json& lista = eng::jsonu::at(p, "tinte");
    if (!lista.is_array() || lista.size() < 2) return eng::WHITE;
    // By default the change spans the whole shot. With tinte_t 1 and tinte_dur 2, time 2 gives an
    // even mix of the two colours.
    const double desde = cine::num(p, "tinte_t", 0.0);
    const double largo = cine::num(p, "tinte_dur", d);
    const double k = std::clamp((x - desde) / std::max(DUR_MIN, largo), 0.0, 1.0);
    return cine::color(lista[0], eng::WHITE).lerp(cine::color(lista[1], eng::WHITE), f(k));
}

// Fills vista_ first, then lets the layers add to one Cuadro in two rounds, and last works out the
// entry and end levels. Shot time does not advance here.
void Cine::_calcular() {
    cine::Vista& v = vista_;
    v.t = t;
    v.dur = dur;
    v.vw = G.vw();
    v.vh = G.vh();
    v.centro = {f(v.vw / 2), f(v.vh / 2)};
    _cam = camara(plano.d, t, dur);
    // The scale below divides by this size, so an empty or negative rectangle falls back to the
    // full picture.
    if (_cam.size.x <= 0 || _cam.size.y <= 0) _cam = ENCUADRE_ENTERO;
    v.cam = _cam;
    // The larger ratio makes the camera rectangle cover the view, cropping one axis if the
    // proportions differ: a 640 x 400 view of 640 x 360 scales by 1.11.
    _esc = std::max(v.vw / _cam.size.x, v.vh / _cam.size.y);
    v.esc = _esc;
    v.sacude = {};
    v.imagen = imagen_;
    v.ambiente = ambiente;
    v.tinte = tinte(plano.d, t, dur);
    v.aparece = entra_ == cine::Entrada::Fundido && t < entra_dur_ && entra_dur_ > 0
                    ? std::clamp(t / entra_dur_, 0.0, 1.0)
                    : 1.0;
    v.arriba = G.seguro().arriba;

    // The shake first: the picture and every screen point move and grow with it.
    cine::Cuadro cuadro;
    cuadro.azar = &azar_;
    for (auto& capa : capas_) capa->temblar(v, cuadro);
    _sacude = cuadro.sacude;
    v.sacude = _sacude;
    if (!(_sacude == Vec2{})) {
        // The growth gives the shifted picture some margin at its edges. On a view 360 high it is
        // 6 / 360, about 1.7 %.
        _esc *= 1.0 + CRECE_TEMBLOR / std::min(v.vw, v.vh);
        v.esc = _esc;
    }
    // A second loop, since layers place their marks through v and need the final shake and scale
    // of all layers.
    for (auto& capa : capas_) capa->marcar(v, cuadro);
    _flash = cuadro.flash;
    _blanco = cuadro.blanco;
    _ojos = std::move(cuadro.ojos);

    _negro = 0.0;
    const double ed = entra_dur_;
    if (ed > 0 && t < ed) {
        // Black rises to full at mid-entry and falls again: with 0.4 s it is 0.5 at 0.1, 1 at 0.2
        // and 0 at 0.4. The peak hides the change of picture that _tapado() times.
        if (entra_ == cine::Entrada::Negro) _negro = std::clamp(1.0 - std::fabs(t - ed / 2) / (ed / 2), 0.0, 1.0);
        if (entra_ == cine::Entrada::Destello) _blanco = std::max(_blanco, 1.0 - t / ed);
    }
    // The larger level wins, so an entry and an end fade that overlap in a short shot do not add
    // up. With dur 5 and negro_fin 1, time 4.5 gives 0.5.
    if (negro_fin_ > 0) _negro = std::max(_negro, std::clamp((t - (dur - negro_fin_)) / negro_fin_, 0.0, 1.0));
}

bool Cine::_tapado() const { return entra_ == cine::Entrada::Negro && anterior_.hay && t < entra_dur_ / 2; }
