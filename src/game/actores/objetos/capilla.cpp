// The chapel: touched once per room build, it heals the hero, lights up and becomes the room's
// checkpoint through the level. Drawn in code from its foot upward.
#include <cmath>

#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
#include "engine/render/canvas.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

constexpr eng::Color hx(int rgb) { return eng::Color::bytes((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }
constexpr eng::Color PIEDRA = hx(0x5c6678), PIEDRA_CLARA = hx(0x9aa6b6), CONTORNO = hx(0x140c1c);
constexpr eng::Color CAL = hx(0xefe6c8), CAL_SOMBRA = hx(0xb8a880);
constexpr eng::Color NICHO_APAGADO{0.1f, 0.06f, 0.13f}, NICHO_ENCENDIDO{0.5f, 0.26f, 0.08f};
constexpr eng::Color NARANJA = hx(0xff9a2e), AMARILLO = hx(0xffe066);
constexpr eng::Color TEJA = hx(0xe03c28), TEJA_OSCURA = hx(0x8c1c1c), ORO = hx(0xe8d27a);

}  // namespace

void Capilla::_ready() {
    if (eng::jsonu::boolean(datos, "encendida", false)) {
        tocada = true;  // the checkpoint of this room already: lit without healing or notice
        _encender_luz();
    }
}

eng::Rect2 Capilla::caja() const { return {position.x - 16, position.y - 48, 32, 48}; }

void Capilla::_physics_process(double dt) {
    if (_parado()) return;
    reloj += dt;
    if (tocada) return;
    Jugador* j = _jugador();
    if (j && !j->muerto && caja().intersects(j->caja())) _tocar();
}

void Capilla::_tocar() {
    tocada = true;
    if (Jugador* j = _jugador()) j->curar(G.hp_max());
    Snd().sfx("bell", 1.0, 0.6);
    Snd().sfx("heal");
    if (Efectos* fx = Fx()) fx->anillo(position - eng::Vec2{0, 24}, 64, 0.6, COLOR_ANILLO);
    _avisar(AVISO);
    _encender_luz();
    if (Nivel* n = _nivel()) n->capilla_tocada(this);
}

void Capilla::_encender_luz() {
    if (Efectos* fx = Fx()) fx->luz(this, 90, COLOR_LUZ, 0.9, {0, -18});
}

void Capilla::_draw(eng::Canvas& c) {
    // stone step
    c.rect({-15, -4, 30, 4}, PIEDRA);
    c.rect({-15, -4, 30, 1}, PIEDRA_CLARA);
    // whitewashed body, shaded on its right and at its foot
    c.rect({-12, -31, 24, 27}, CONTORNO);
    c.rect({-11, -30, 22, 25}, CAL);
    c.rect({7, -30, 4, 25}, CAL_SOMBRA);
    c.rect({-11, -9, 22, 4}, CAL_SOMBRA);
    // arched niche with its candle
    const eng::Color nicho = tocada ? NICHO_ENCENDIDO : NICHO_APAGADO;
    c.rect({-6, -20, 12, 12}, nicho);
    c.rect({-5, -22, 10, 2}, nicho);
    c.rect({-3, -23, 6, 1}, nicho);
    c.rect({-1, -14, 2, 6}, tocada ? eng::WHITE : CAL_SOMBRA);
    if (tocada) {
        c.rect({-2, -19, 4, 4}, NARANJA);
        c.rect({-1, -18, 2, 2}, AMARILLO);
        const float punta = static_cast<int>(std::floor(reloj * 6)) % 2 ? 0.0f : -1.0f;
        c.rect({punta, -21, 1, 2}, NARANJA);
    }
    // stepped roof, six bands from the bottom up
    for (int i = 0; i < 6; ++i) {
        const int w = 30 - 5 * i;
        const float x = -static_cast<float>(w / 2), y = -33.0f - 2 * i;
        c.rect({x, y, float(w), 2}, i % 2 == 0 ? TEJA : TEJA_OSCURA);
        c.rect({x, y, 1, 2}, CONTORNO);
        c.rect({x + w - 1, y, 1, 2}, CONTORNO);
    }
    // gold cross on top, outlined
    c.rect({-2, -56, 4, 13}, CONTORNO);
    c.rect({-5, -53, 10, 4}, CONTORNO);
    c.rect({-1, -55, 2, 11}, ORO);
    c.rect({-4, -52, 8, 2}, ORO);
}
