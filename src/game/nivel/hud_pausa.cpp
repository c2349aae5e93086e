// The level's pause menu: opened by "pausa" during play or by the loss of the focus, it pauses
// the whole tree and the voice, and offers to continue, to read the controls, or to go back to
// the title screen (which asks twice).
#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "nivel/hud.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "sonido/snd.h"
#include "ui/panel_controles.h"
#include "ui/ui.h"

namespace {

using eng::Canvas;
using eng::Rect2;

constexpr int CUADROS_REANUDAR = 2;
constexpr double CONFIRMAR_T = 3.0;   // s the second choice of leaving is awaited
constexpr double PAUSA_FUNDIDO = 10;
// Must match the option's place in OPCIONES_PAUSA, and the branch of _elegir that handles it.
constexpr int SALIR = 2;              // the option "Volver al título"
constexpr const char* CONFIRMAR = "¿Salir? Elige otra vez";
constexpr eng::Color VELO{0.01f, 0, 0.03f, 0.68f};
constexpr float MENU_ANCHO = 320, FILA = 30;

float redondo(double v) { return static_cast<float>(eng::round_half_away(v)); }

// Worked out from the current view at each call, so drawing and tap zones agree. The title takes
// 66 px and the foot 8; three rows would make it 164 high.
Rect2 caja_menu() {
    const float alto = 66 + FILA * Hud::OPCIONES_PAUSA.size() + 8;
    return {redondo(G.vw() / 2) - MENU_ANCHO / 2, redondo((G.vh() - alto) / 2), MENU_ANCHO, alto};
}

// Option i's tap zone, which also shows it selected.
Rect2 zona_opcion(const Rect2& caja, int i) { return {caja.pos.x + 10, caja.pos.y + 66 + FILA * i - 3, 300, FILA}; }

}  // namespace

// The conditions for opening from play, checked by both callers before pausa(true). pausa() itself
// repeats only a few of them.
bool Hud::_puede_abrir_pausa() {
    if (auto_ || saliendo_ || pausa_.abierta) return false;
    if (hay_dialogo() || tarjeta_.activa || cine_.activo) return false;
    // A tree that is already paused was stopped by something else, and the menu must not take over
    // that pause.
    if (!is_inside_tree() || tree()->paused()) return false;
    if (const Main* m = G.main.get(); m && m->en_transicion()) return false;
    // A level has the last word; under any other scene the menu may open.
    if (const auto* n = dynamic_cast<const Nivel*>(nivel_real())) return n->puede_pausar();
    return true;
}

// Does nothing when the menu is already in the state asked for, so a repeated call neither plays
// the sound again nor resets the selection. An automatic run cannot open it but can close it. The
// Hud must be inside the tree.
void Hud::pausa(bool abrir) {
    if (saliendo_ || abrir == pausa_.abierta || (abrir && auto_)) return;
    pausa_.abierta = abrir;
    // Remembered so that _act_pausa can ignore the same press if it runs later in this frame.
    pausa_.cuadro = tree()->frame_count();
    Snd().sfx("select");
    if (abrir) {
        pausa_.vista = "menu";
        pausa_.sel = 0;
        pausa_.confirmar_t = 0;
        // Clears the count left by a close just before, so it does not carry over into the new
        // pause.
        pausa_.reanudar = 0;
        tree()->set_paused(true);
        Snd().pausar_voz(true);
    } else {
        // The tree is not unpaused at this point; closing only sets the count of frames, while the
        // voice goes on at once.
        pausa_.reanudar = CUADROS_REANUDAR;
        Snd().pausar_voz(false);
    }
}

void Hud::_foco_perdido() {
    if (is_inside_tree() && G.persistir && _puede_abrir_pausa()) pausa(true);
}

void Hud::_act_pausa(double dt) {
    // Fades before any early return, so the menu also fades out after it has closed.
    pausa_.opacidad = acercar(pausa_.opacidad, pausa_.abierta ? 1.0 : 0.0, PAUSA_FUNDIDO * dt);
    eng::Node2D* l = lienzo("pausa");
    l->visible = pausa_.opacidad > 0;
    l->modulate.a = static_cast<float>(pausa_.opacidad);

    // The press that opened or closed the menu is not taken a second time.
    const bool atras = eng::Input::get().is_action_just_pressed("pausa") && tree()->frame_count() != pausa_.cuadro;
    if (!pausa_.abierta) {
        if (atras && _puede_abrir_pausa()) pausa(true);
        return;
    }
    // Once the title has been chosen, no more input is taken while the screen changes.
    if (saliendo_) return;
    pausa_.confirmar_t = std::max(0.0, pausa_.confirmar_t - dt);
    const Ui::Direccion d = cursor_.leer(dt);
    const bool ok = toques_.ok_accion();
    const Rect2 caja = caja_menu();
    // Refreshed at each update because the box follows the size of the view; _toque_pausa tests
    // taps against these rects.
    for (int i = 0; i < static_cast<int>(pausa_.zonas.size()); ++i) pausa_.zonas[i] = zona_opcion(caja, i);
    // Returns here in any case, so the press that leaves the controls does not also close the menu
    // or choose an option.
    if (pausa_.vista == "controles") {
        if (ok || atras) {
            pausa_.vista = "menu";
            Snd().sfx("select");
        }
        return;
    }
    if (atras) {
        pausa(false);
        return;
    }
    if (d.y != 0) {
        // Wraps at both ends: up from the first option, -1 becomes the last.
        pausa_.sel = static_cast<int>(eng::posmod(pausa_.sel + d.y, OPCIONES_PAUSA.size()));
        // Moving away withdraws a pending confirmation, so leaving has to be chosen twice again.
        pausa_.confirmar_t = 0;
        Snd().sfx("select", 1.2);
    }
    if (ok) _elegir(pausa_.sel);
}

void Hud::_elegir(int i) {
    switch (i) {
    case 0:
        pausa(false);
        break;
    case 1:
        pausa_.vista = "controles";
        Snd().sfx("select");
        break;
    default:
        Snd().sfx("select");
        // The first choice only starts the 3 s wait and changes the label; a second one while time
        // remains leaves the level.
        if (pausa_.confirmar_t > 0) {
            // The screen change resumes the tree.
            saliendo_ = true;
            Snd().callar_voz();
            G.ir("titulo");
        } else {
            pausa_.confirmar_t = CONFIRMAR_T;
        }
        break;
    }
}

// A tap anywhere closes the controls. In the menu, a tap outside the options does nothing.
void Hud::_toque_pausa(eng::Vec2 p) {
    if (pausa_.vista == "controles") {
        pausa_.vista = "menu";
        Snd().sfx("select");
        return;
    }
    for (int i = 0; i < static_cast<int>(pausa_.zonas.size()); ++i) {
        if (!pausa_.zonas[i].has_point(p)) continue;
        // Cleared before _elegir, so a tap that lands on the exit option from another one only
        // asks, and does not leave at once.
        if (i != pausa_.sel) {
            pausa_.confirmar_t = 0;
            pausa_.sel = i;
        }
        _elegir(i);
        return;
    }
}

void Hud::_dibujar_pausa(Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    c.rect({0, 0, static_cast<float>(vw), static_cast<float>(vh)}, VELO);
    if (pausa_.vista == "controles") {
        Ui::panel_controles(c, vw, vh, G.es_movil());
        return;
    }
    const float cx = redondo(vw / 2);
    const Rect2 caja = caja_menu();
    Ui::marco_adornado(c, caja);
    Ui::texto(c, {cx, caja.pos.y + 12}, "PAUSA", Ui::ORO_CLARO, 33, Ui::CENTRO);
    Ui::filete(c, {cx, caja.pos.y + 54}, 96);
    for (int i = 0; i < static_cast<int>(OPCIONES_PAUSA.size()); ++i) {
        const float y = caja.pos.y + 66 + FILA * i;
        // The label itself carries the question, and goes back to the option's name when the wait
        // runs out.
        const std::string etiqueta = (i == SALIR && pausa_.confirmar_t > 0) ? CONFIRMAR : OPCIONES_PAUSA[i];
        const bool elegida = i == pausa_.sel;
        if (elegida) {
            c.rect(zona_opcion(caja, i), Ui::ORO.with_alpha(0.13f));
            const float fuera = std::fmod(reloj_, 0.7) < 0.35 ? 1 : 0;
            // The diamonds are placed from the width of the label shown, so they move apart for
            // the longer question; they also step 1 px outwards every 0.35 s.
            const float media = static_cast<float>(Ui::ancho(etiqueta, Ui::CUERPO) / 2 + 14) + fuera;
            Ui::rombo(c, {cx - media, y + 12}, 4, Ui::ORO_CLARO);
            Ui::rombo(c, {cx + media, y + 12}, 4, Ui::ORO_CLARO);
        }
        Ui::texto(c, {cx, y}, etiqueta, elegida ? Ui::ORO_CLARO : Ui::TINTA, Ui::CUERPO, Ui::CENTRO);
    }
}
