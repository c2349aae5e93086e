// The songbook's cover layer: the selected track's picture, slowly panned in and out, brightened
// when it is dark, crossfaded at a track change, and the plate that keeps the panel's text
// readable over a bright one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "nucleo/g.h"
#include "pantallas/cancionero.h"
#include "ui/ui.h"

namespace {

// The panel's text must stay readable through the screen's veil, the panel's veil and the plate.
constexpr double VELOS = (1 - Cancionero::VELO) * (1 - Cancionero::VELO_PANEL);
constexpr double REALCE_MAX = 1.8;
constexpr double PLACA_MAX = 0.7;
constexpr int MUESTRAS_X = 80, MUESTRAS_Y = 45;

double luma(eng::Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The cover of a path below the assets folder: its larger version ("_g" before the
// extension) first; null when neither exists.
eng::TexturePtr textura_portada(const std::string& ruta, std::string& usada) {
    usada.clear();
    if (ruta.empty()) return nullptr;
    const size_t punto = ruta.rfind('.');
    const size_t barra = ruta.rfind('/');
    if (punto != std::string::npos && (barra == std::string::npos || punto > barra)) {
        const std::string grande = ruta.substr(0, punto) + "_g" + ruta.substr(punto);
        if (eng::TexturePtr t = G.tex(grande)) {
            usada = grande;
            return t;
        }
    }
    eng::TexturePtr t = G.tex(ruta);
    if (t) usada = ruta;
    return t;
}

const Cancionero::Tono& tono(const eng::TexturePtr& t, const std::string& ruta) {
    static const Cancionero::Tono NINGUNO;
    if (!t) return NINGUNO;
    auto it = Cancionero::_tonos.find(ruta);
    if (it == Cancionero::_tonos.end()) it = Cancionero::_tonos.emplace(ruta, Cancionero::tono_de(t->image())).first;
    return it->second;
}

}  // namespace

PortadaCancionero::PortadaCancionero(Cancionero& dueno) : eng::Node2D("portada"), dueno_(dueno) {
    show_behind_parent = true;
}

void PortadaCancionero::_draw(eng::Canvas& c) { dueno_._dib_portada(c); }

Cancionero::Tono Cancionero::tono_de(const eng::Image* img) {
    if (!img || img->empty()) return {};
    const int paso_y = std::max(1, img->height() / MUESTRAS_Y);
    const int paso_x = std::max(1, img->width() / MUESTRAS_X);
    std::vector<double> v;
    for (int y = 0; y < img->height(); y += paso_y)
        for (int x = 0; x < img->width(); x += paso_x) v.push_back(luma(img->get_pixel(x, y)));
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    auto en = [&](double q) { return v[static_cast<size_t>(std::floor(static_cast<double>(n - 1) * q))]; };
    Tono t;
    const double p98 = en(0.98);
    // A dark cover is brightened until its near-brightest parts reach about 0.75.
    t.realce = p98 < 0.5 ? std::clamp(0.75 / std::max(0.05, p98), 1.0, REALCE_MAX) : 1.0;
    const double claro = std::min(1.0, (en(0.75) + en(0.9)) / 2 * t.realce);
    t.placa = std::clamp(1 - FONDO_MAX / std::max(0.01, claro * VELOS), 0.0, PLACA_MAX);
    return t;
}

void Cancionero::_cambiar_portada() {
    const Pista* p = pista();
    std::string usada;
    eng::TexturePtr nueva = p ? textura_portada(p->portada, usada) : nullptr;
    if (nueva == _portada) return;  // two tracks with one cover: no crossfade
    _portada_ant = std::move(_portada);
    _ruta_portada_ant = std::move(_ruta_portada);
    _portada = std::move(nueva);
    _ruta_portada = usada;
    _t_funde = _portada_ant ? 0.0 : FUNDE;  // a first cover shows at once
}

double Cancionero::_placa() const {
    const double actual = tono(_portada, _ruta_portada).placa;
    const double k = eng::smoothstep(0, 1, _t_funde / FUNDE);
    if (_portada_ant && k < 1) return eng::lerp(tono(_portada_ant, _ruta_portada_ant).placa, actual, k);
    return actual;
}

void Cancionero::_dib_portada(eng::Canvas& c) {
    const float vw = static_cast<float>(G.vw()), vh = static_cast<float>(G.vh());
    c.rect({0, 0, vw, vh}, Ui::NEGRO);
    // Once every VAIVEN seconds the view eases in to a closer framing and back out.
    const double u = 0.5 - 0.5 * std::cos(eng::TAU * _t_portada / VAIVEN);
    auto mezcla = [u](float a, float b) { return static_cast<float>(a + (b - a) * u); };
    const eng::Rect2 cam{mezcla(PORTADA_DE.pos.x, PORTADA_A.pos.x), mezcla(PORTADA_DE.pos.y, PORTADA_A.pos.y),
                         mezcla(PORTADA_DE.size.x, PORTADA_A.size.x), mezcla(PORTADA_DE.size.y, PORTADA_A.size.y)};
    const float s = std::max(vw / cam.size.x, vh / cam.size.y);
    const eng::Vec2 centro = cam.pos + cam.size * 0.5f;
    const eng::Rect2 destino{vw / 2 - centro.x * s, vh / 2 - centro.y * s, PORTADA_DE.size.x * s,
                             PORTADA_DE.size.y * s};
    const double k = eng::smoothstep(0, 1, _t_funde / FUNDE);

    // A picture of any size fills the 640 x 360 frame, smoothly filtered, times its brightening:
    // drawn as it is, then added again at (realce - 1), since a tint cannot go past 1.
    auto dibujar = [&](const eng::TexturePtr& t, const std::string& ruta, double opacidad) {
        const double realce = tono(t, ruta).realce;
        const eng::Filter antes = t->filter();
        t->set_filter(eng::Filter::Linear);
        const auto a = static_cast<float>(opacidad);
        c.texture_rect(t, destino, eng::Color{1, 1, 1, a});
        if (realce > 1) {
            const eng::BlendMode modo = c.blend();
            c.set_blend(eng::BlendMode::Add);
            const auto extra = static_cast<float>(realce - 1);
            c.texture_rect(t, destino, eng::Color{extra, extra, extra, a});
            c.set_blend(modo);
        }
        t->set_filter(antes);
    };
    const bool fundiendo = _portada_ant && k < 1;
    if (fundiendo) dibujar(_portada_ant, _ruta_portada_ant, 1.0);
    if (_portada) dibujar(_portada, _ruta_portada, _portada_ant ? k : 1.0);
    else if (_portada_ant) c.rect({0, 0, vw, vh}, Ui::NEGRO.with_alpha(static_cast<float>(k)));
}
