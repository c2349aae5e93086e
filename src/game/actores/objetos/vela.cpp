// The candle: a small light on a stick that any stroke breaks into loot.
#include <cmath>

#include "actores/objetos/objetos.h"
#include "engine/render/canvas.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "sonido/snd.h"

namespace {

// The two pictures alternate, so each is held for 0.2 s and the whole flicker repeats every 0.4 s.
constexpr double CAMBIO = 5;  // frame swaps per second
constexpr float MARGEN_ARRIBA = 9;
constexpr float MEDIO_ANCHO = 9;
// The candlestick drawn without the item strip.
constexpr eng::Color GRIS_BASE = eng::Color::bytes(0x5c, 0x66, 0x78);
constexpr eng::Color CREMA = eng::Color::bytes(0xef, 0xe6, 0xc8);
constexpr eng::Color CREMA_SOMBRA = eng::Color::bytes(0xb8, 0xa8, 0x80);
constexpr eng::Color MECHA = eng::Color::bytes(0x14, 0x0c, 0x1c);

}  // namespace

void Vela::_ready() {
    add_to_group("rompible");
    if (std::unique_ptr<IconoItem> s = icono_item(CUADRO)) {
        spr_ = add_child(std::move(s));
        // A 40 px high picture gives 31 and a 16 px one gives 12, the least allowed. The flame,
        // the light, the hit box and the loot point are all placed from this height, so it must be
        // set before the effects below.
        _alto = std::max(marco_item(CUADRO).h - 9.0, 12.0);
    }
    if (Efectos* fx = Fx()) {
        fx->llama(this, {0, -static_cast<float>(_alto)}, 0.75);
        fx->luz(this, 72, COLOR_LUZ, 0.8, {0, -static_cast<float>(_alto) - 4});
    }
}

void Vela::_process(double delta) {
    if (_parado()) return;
    reloj_ += delta;
    if (!spr_) return;
    const int cuadro = CUADRO + static_cast<int>(std::floor(CAMBIO * reloj_)) % 2;
    if (std::unique_ptr<IconoItem> s = icono_item(cuadro)) {
        // Only the frame's region and offset are copied; the temporary icon dies with this block
        // and the child node stays the same.
        spr_->region = s->region;
        spr_->desfase = s->desfase;
    }
}

void Vela::_draw(eng::Canvas& c) {
    if (spr_) return;
    c.rect({-6, -3, 12, 3}, GRIS_BASE);
    c.rect({-1, -10, 2, 7}, GRIS_BASE);
    c.rect({-4, -12, 8, 2}, GRIS_BASE);
    c.rect({-2, -28, 4, 16}, CREMA);
    c.rect({1, -28, 1, 16}, CREMA_SOMBRA);
    c.rect({0, -30, 1, 2}, MECHA);
}

// The position is the middle of the bottom edge. With _alto at 12 the box is 18 wide and 21 high,
// reaching 9 px above the stick.
eng::Rect2 Vela::caja() const {
    const float alto = static_cast<float>(_alto) + MARGEN_ARRIBA;
    return {position.x - MEDIO_ANCHO, position.y - alto, 2 * MEDIO_ANCHO, alto};
}

void Vela::romper(int /*dir*/) {
    if (roto) return;  // a second stroke in the same frame drops nothing more
    roto = true;
    remove_from_group("rompible");
    Snd().sfx("candle");
    const eng::Vec2 p = position - eng::Vec2{0, static_cast<float>(0.6 * _alto)};
    if (Efectos* fx = Fx()) {
        fx->chispas(p, COLOR_CHISPA, 6, 90);
        fx->humo(p, 2);
    }
    if (Nivel* n = _nivel()) n->soltar(p, "");
    queue_free();
}
