// The moving one-way platform: a wooden plank that swings 96 px to each side of its mark (or
// up and down) with a period of 6 s, carrying whoever stands on it.
#include <cmath>

#include "actores/objetos/objetos.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/render/canvas.h"
#include "nivel/nivel.h"

namespace {

// Splits 0xRRGGBB into bytes: 0xa8713a becomes 168, 113, 58.
constexpr eng::Color hx(int rgb) { return eng::Color::bytes((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }
constexpr eng::Color CONTORNO = hx(0x140c1c), MADERA = hx(0xa8713a), MADERA_CLARA = hx(0xd09a58);
constexpr eng::Color MADERA_OSCURA = hx(0x6b4423), VETA = hx(0x8a5a2e), HIERRO = hx(0x5c6678), REMACHE = hx(0xd8dee6);

}  // namespace

// Covers destruction without a tree exit; after a normal exit the call does nothing.
Plataforma::~Plataforma() { _quitar_cuerpo(); }

eng::Rect2 Plataforma::caja() const { return {position.x - ANCHO / 2, position.y - ALTO / 2, ANCHO, ALTO}; }

void Plataforma::_enter_tree() {
    _quitar_cuerpo();
    // The mark is taken only while the clock is at 0. Re-entering the tree in mid-swing would
    // otherwise make the displaced position the new centre.
    if (_t == 0) _base = position;
    mundo_ = &tree()->physics();
    cuerpo_ = mundo_->add_body(eng::BodyKind::Animatable, global_position(), id(), CAPA, 0);
    mundo_->add_shape(cuerpo_, eng::Rect2{-ANCHO / 2, -ALTO / 2, ANCHO, ALTO}, true);
}

void Plataforma::_exit_tree() { _quitar_cuerpo(); }

// Can be called repeatedly: clearing both members makes the next call a no-op and prevents a
// second removal.
void Plataforma::_quitar_cuerpo() {
    if (mundo_ && cuerpo_ != eng::NO_BODY) mundo_->remove_body(cuerpo_);
    mundo_ = nullptr;
    cuerpo_ = eng::NO_BODY;
}

void Plataforma::_physics_process(double dt) {
    const Nivel* n = dynamic_cast<const Nivel*>(nivel.get());
    // Returns before the clock advances, so the swing resumes at the same point after a freeze.
    if (n && n->congelado()) return;
    _t += dt;
    // The offset comes from the clock rather than from added steps, so no error builds up. With
    // period 6 and amplitude 96 it is +96 at 1.5 s, 0 at 3 s and -96 at 4.5 s.
    const float d = static_cast<float>(std::sin(eng::TAU * _t / _periodo) * _amplitud);
    position = _base + (vertical ? eng::Vec2{0, d} : eng::Vec2{d, 0});
    if (mundo_ && cuerpo_ != eng::NO_BODY) mundo_->move_platform(cuerpo_, global_position(), static_cast<float>(dt));
}

void Plataforma::_draw(eng::Canvas& c) {
    // Painted back to front: the outline first, then wood inset by 1 px, so the border remains
    // visible.
    c.rect({-32, -6, 64, 12}, CONTORNO);
    c.rect({-31, -5, 62, 10}, MADERA);
    c.rect({-31, -5, 62, 2}, MADERA_CLARA);
    c.rect({-31, 2, 62, 3}, MADERA_OSCURA);
    for (float x : {-16.0f, 0.0f, 16.0f}) c.rect({x, -5, 1, 10}, MADERA_OSCURA);
    c.rect({-26, -1, 5, 1}, VETA);
    c.rect({-7, 0, 4, 1}, VETA);
    c.rect({21, -1, 5, 1}, VETA);
    for (float x : {-30.0f, 26.0f}) {
        c.rect({x, -6, 4, 12}, CONTORNO);
        c.rect({x + 1, -5, 2, 10}, HIERRO);
        c.rect({x + 1, -1, 1, 1}, REMACHE);
    }
}
