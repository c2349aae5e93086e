// The overlay's creation, its eleven canvases, the frame loop and the input routing.
#include "nivel/hud.h"

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"

namespace {

RegistroComponente registro(comp::HUD, [] { return std::make_unique<Hud>(); });

// One canvas of the overlay: it draws through the overlay's drawing function of its kind.
class Lienzo : public eng::Node2D {
public:
    using Dibujo = void (Hud::*)(eng::Canvas&);
    Lienzo(const char* nombre, Hud* hud, Dibujo d) : eng::Node2D(nombre), hud_(hud), dibujo_(d) {}
    void _draw(eng::Canvas& c) override { (hud_->*dibujo_)(c); }

private:
    Hud* hud_;  // the parent, which outlives it
    Dibujo dibujo_;
};

struct TipoLienzo {
    const char* nombre;
    Lienzo::Dibujo dibujo;
};

// In drawing order: each is drawn over the ones before it.
constexpr std::array<TipoLienzo, 11> LIENZOS{{
    {"vineta", &Hud::_dibujar_vineta},
    {"cine", &Hud::_dibujar_cine},
    {"fijo", &Hud::_dibujar_panel},
    {"jefe", &Hud::_dibujar_barra},
    {"aviso", &Hud::_dibujar_aviso},
    {"narrar", &Hud::_dibujar_narrador},
    {"emboscada", &Hud::_dibujar_banner},
    {"tarjeta", &Hud::_dibujar_tarjeta},
    {"dialogo", &Hud::_dibujar_dialogo},
    {"destello", &Hud::_dibujar_destello},
    {"pausa", &Hud::_dibujar_pausa},
}};
constexpr int FIJO = 2;

constexpr int CAMBIAR_CUADROS = 3;  // frames the injected "cambiar" stays held
constexpr float ZONA_ARMA_X = 4, ZONA_ARMA_Y = 8;

}  // namespace

Hud::Hud() : eng::CanvasLayer("hud") { layer = CAPA; }

Hud::~Hud() = default;

void Hud::_ready() {
    set_process_mode(eng::ProcessMode::Always);
    auto_ = G.debug.auto_;
    _iniciar_panel();
    _crear_lienzos();
    eng::Display& d = eng::Display::get();
    d.focus_out.connect([this] { _foco_perdido(); }, id());
    d.app_paused.connect([this] { _foco_perdido(); }, id());
}

void Hud::_exit_tree() {
    // A press injected by a tap on the weapon well must not outlive the overlay.
    if (panel_.cambiar_cuenta > 0) {
        panel_.cambiar_cuenta = 0;
        eng::Input::get().action_release("cambiar");
    }
}

void Hud::_crear_lienzos() {
    for (size_t i = 0; i < LIENZOS.size(); ++i) {
        auto l = std::make_unique<Lienzo>(LIENZOS[i].nombre, this, LIENZOS[i].dibujo);
        l->visible = static_cast<int>(i) == FIJO;
        lienzos_[i] = add_child(std::move(l));
    }
}

eng::Node2D* Hud::lienzo(const std::string& nombre) const {
    for (size_t i = 0; i < LIENZOS.size(); ++i)
        if (nombre == LIENZOS[i].nombre) return lienzos_[i];
    return nullptr;
}

double Hud::acercar(double v, double hacia, double paso) {
    return std::fabs(hacia - v) <= paso + eng::TIME_EPS ? hacia : eng::move_toward(v, hacia, paso);
}

eng::Node* Hud::nivel_real() const {
    if (eng::Node* n = nivel.get()) return n;
    return parent();
}

eng::Rect2 Hud::zona_arma() {
    const Margenes m = G.seguro();
    return {static_cast<float>(eng::round_half_away(m.izq) + 37), static_cast<float>(eng::round_half_away(m.arriba) + 2),
            42, 34};
}

void Hud::_process(double delta) {
    reloj_ += delta;
    if (panel_.cambiar_cuenta > 0 && --panel_.cambiar_cuenta == 0) eng::Input::get().action_release("cambiar");
    // The tree resumes a couple of frames after the menu closed, so that the key that closed
    // it is not also read by the hero.
    if (pausa_.reanudar > 0 && --pausa_.reanudar == 0 && !pausa_.abierta && !saliendo_) tree()->set_paused(false);

    _act_panel(delta);
    _act_barra(delta);
    _act_aviso(delta);
    _act_cine(delta);
    _act_destello(delta);
    _act_tarjeta(delta);
    _act_dialogo(delta);
    _act_pausa(delta);
    _act_vineta(delta);
    _act_narrador(delta);
    _act_banner(delta);
}

void Hud::_input(eng::InputEvent& ev) {
    if (!toques_.evento(ev)) return;
    if (saliendo_) {
        toques_.tomar();
        return;
    }
    if (pausa_.abierta) {
        toques_.tomar();
        _toque_pausa(toques_.pos);
        ev.handled = true;
        return;
    }
    if (dlg_estado_ != Dlg::CERRADO) {
        // The tap stays pending: the dialogue takes it on its own frame.
        ev.handled = true;
        return;
    }
    toques_.tomar();
    eng::Rect2 z = zona_arma();
    z = {z.pos.x - ZONA_ARMA_X, z.pos.y - ZONA_ARMA_Y, z.size.x + 2 * ZONA_ARMA_X, z.size.y + 2 * ZONA_ARMA_Y};
    if (panel_.opacidad > 0.5 && !auto_ && z.has_point(toques_.pos)) {
        eng::Input::get().action_press("cambiar");
        panel_.cambiar_cuenta = CAMBIAR_CUADROS;
        ev.handled = true;
    }
}
