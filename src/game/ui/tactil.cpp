// The touch controls: layout, fingers, the floating stick, the slingshot aim and the holders of
// each action. The drawing is in tactil_dibujo.cpp.
#include "ui/tactil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "sonido/snd.h"

namespace {

RegistroComponente registro(COMPONENTE_TACTIL, [] { return std::make_unique<Tactil>(); });

constexpr int BOTON_IZQUIERDO = 1;  // SDL's left mouse button

// Looks a button up in BOTONES; null when the id has no row, which the callers below turn into a
// default.
const BotonTactil* fila(std::string_view id) {
    for (const BotonTactil& b : BOTONES)
        if (b.id == id) return &b;
    return nullptr;
}

float redondo(float v) { return std::round(v); }

// The drawing node: the controls draw through it, and only while it is visible.
class LienzoTactil : public eng::Node2D {
public:
    LienzoTactil() : eng::Node2D("lienzo") {}
    void _draw(eng::Canvas& c) override {
        // The canvas node holds no state of its own: it passes the canvas to the Tactil above it,
        // and draws nothing under another kind of parent.
        if (auto* t = dynamic_cast<Tactil*>(parent())) t->dibujar(c);
    }
};

}  // namespace

Tactil::Tactil() {
    set_name("tactil");
    layer = CAPA;
    // The clock runs while the game is paused (the controls then stay inoperative).
    set_process_mode(eng::ProcessMode::Always);
    auto lienzo = std::make_unique<LienzoTactil>();
    // Hidden until _process finds the controls operative; that method looks the node up again by
    // its name, "lienzo".
    lienzo->visible = false;
    add_child(std::move(lienzo));
}

void Tactil::_ready() {
    eng::Display& d = eng::Display::get();
    // Lifts may not arrive once the app loses focus, and an action would then stay held, so
    // everything is let go here.
    d.focus_out.connect([this] { soltar_todo(); }, id());
    d.app_paused.connect([this] { soltar_todo(); }, id());
}

void Tactil::_exit_tree() { soltar_todo(); }

// ------------------------------------------------------------------ layout

eng::Vec2 Tactil::centro_boton(std::string_view id) const {
    const Margenes m = G.seguro();
    const float w = static_cast<float>(G.vw()), h = static_cast<float>(G.vh());
    if (id == "pausa") return {redondo(w - m.der - 14), redondo(m.arriba + 14)};
    const eng::Vec2 salto{redondo(w - m.der - 36), redondo(h - m.abajo - 36)};
    const BotonTactil* b = fila(id);
    return b ? salto + b->desplazamiento : salto;
}

eng::Vec2 Tactil::reposo_palanca() const {
    const Margenes m = G.seguro();
    return {redondo(m.izq + 58), redondo(static_cast<float>(G.vh()) - m.abajo - 58)};
}

std::vector<std::string_view> Tactil::visibles() const {
    // The order matters: boton_en settles equal distances in favour of the earlier entry. The
    // verse button can be touched only while copla_ is set.
    std::vector<std::string_view> v{"salto", "ataque", "latigo", "sub", "quite", "pausa"};
    if (copla_) v.push_back("copla");
    return v;
}

float Tactil::radio_propio(std::string_view id) const {
    if (id == "pausa") return RADIO_PAUSA;
    const BotonTactil* b = fila(id);
    return b ? b->radio : 0.0f;
}

std::string_view Tactil::accion_de(std::string_view id) const {
    if (id == "pausa") return "pausa";
    const BotonTactil* b = fila(id);
    return b ? b->accion : std::string_view{};
}

// The nearest visible button whose touch radius holds the point; ties go to the earlier one.
std::string Tactil::boton_en(eng::Vec2 p) const {
    std::string mejor;
    float mejor_d = 0;
    for (std::string_view id : visibles()) {
        float alcance = TOQUE_PAUSA;
        // Jump and machete get twice the slack around their radius; pause has a touch radius of
        // its own.
        if (id != "pausa") alcance = radio_propio(id) + (id == "salto" || id == "ataque" ? 2 * HOLGURA : HOLGURA);
        const float d = p.distance_to(centro_boton(id));
        if (d > alcance) continue;
        if (mejor.empty() || d < mejor_d) {
            mejor = std::string(id);
            mejor_d = d;
        }
    }
    return mejor;
}

// ------------------------------------------------------------------ state

double Tactil::carga_china() const { return std::clamp(carga_ / CARGA_CHINA, 0.0, 1.0); }

// Turns the sector into a unit direction: sector 0 is right and the numbers go counterclockwise in
// 45 degree steps, with y negated because the screen's y grows downward. Sector 1 gives (0.7071,
// -0.7071). Rounding to four decimals makes sector 2 exactly (0, -1) instead of leaving a tiny x.
// Without a finger or a sector the result is zero.
eng::Vec2 Tactil::apunte_china() const {
    if (china_dedo_ < 0 || china_sector_ < 0) return {};
    const double ang = eng::deg_to_rad(45.0 * china_sector_);
    const auto paso = [](double v) { return static_cast<float>(std::round(v * 10000.0) / 10000.0); };
    return {paso(std::cos(ang)), paso(-std::sin(ang))};
}

int Tactil::pulsadas(const std::string& accion) const {
    auto it = pulsadas_.find(accion);
    return it == pulsadas_.end() ? 0 : it->second;
}

bool Tactil::calcular_operativa() {
    if (!activa_) return false;
    if (eng::SceneTree* t = tree(); t && t->paused()) return false;
    const Main* m = G.main.get();
    // Dialogue and the pause menu matter only inside a level with a HUD; on another screen, or
    // without a Main, the controls stay operative.
    if (auto* n = m ? dynamic_cast<Nivel*>(m->actual.get()) : nullptr)
        if (const HudNivel* h = n->hud(); h && (h->hay_dialogo() || h->pausa_abierta())) return false;
    return true;
}

// With a Main, only its current level's player counts and the group is not searched; the group
// lookup serves scenes run without one. Callers must handle null.
HeroeTactil* Tactil::heroe() const {
    if (const Main* m = G.main.get()) {
        auto* n = dynamic_cast<Nivel*>(m->actual.get());
        return n ? dynamic_cast<HeroeTactil*>(n->jugador.get()) : nullptr;
    }
    eng::SceneTree* t = tree();
    if (!t) return nullptr;
    for (eng::Node* n : t->get_nodes_in_group("jugador"))
        if (auto* h = dynamic_cast<HeroeTactil*>(n)) return h;
    return nullptr;
}

// ------------------------------------------------------------------ what others call

void Tactil::mostrar(bool activo) {
    // Switching on does not set operativa_ here; the next touch or frame works it out. Switching
    // off takes effect at once.
    activa_ = activo;
    if (!activo) {
        soltar_todo();
        resaltados_.clear();
        operativa_ = false;
    }
}

void Tactil::contexto(bool soga, bool copla) {
    if (copla_ && !copla) {
        // The button is about to vanish under the thumb, so its fingers are unbound and their
        // holds released now; their later lift finds no binding and does nothing.
        for (auto it = dedos_.begin(); it != dedos_.end();) {
            if (it->second.tipo == Tipo::boton && it->second.id == "copla") {
                it = dedos_.erase(it);
                soltar("copla");
            } else {
                ++it;
            }
        }
    }
    if (!copla_ && copla) {
        copla_desde_ = reloj_;
        if (activa_) Snd().sfx("verse", 1.3, 0.5);
    }
    // While a hero is found, _process replaces this value each frame with the hero's own answer.
    engancha_ = soga;
    copla_ = copla;
}

void Tactil::resaltar(const std::string& accion, bool activo) {
    std::string_view nombre = accion;
    if (nombre == "esquivar") nombre = "quite";
    if (nombre == "china" || nombre == "piedra" || nombre == "cuchillo" || nombre == "daga" || nombre == "arma")
        nombre = "sub";
    std::string id;
    for (const BotonTactil& b : BOTONES)
        if (b.id == nombre) id = std::string(b.id);
    // A button id wins over an action name; the action is tried only when no id matched, and an
    // unknown name is ignored.
    if (id.empty())
        for (const BotonTactil& b : BOTONES)
            if (b.accion == nombre) {
                id = std::string(b.id);
                break;
            }
    if (id.empty()) return;
    if (activo) resaltados_.emplace(id, reloj_);  // one already on keeps its beat
    else resaltados_.erase(id);
}

// ------------------------------------------------------------------ fingers

bool Tactil::tocar(int dedo, eng::Vec2 p) {
    // A new touch with this finger number ends whatever an earlier one left dormant.
    dormidos_.erase(dedo);
    if (auto it = dedos_.find(dedo); it != dedos_.end()) {  // its release was lost
        const Atadura a = it->second;
        dedos_.erase(it);
        soltar_dedo(dedo, a);
    }
    if (!operativa_) {
        // operativa_ is refreshed once a frame, so a touch arriving just after the controls come
        // back is checked again rather than lost.
        operativa_ = calcular_operativa();
        if (!operativa_) return false;
    }
    const std::string toque = boton_en(p);
    // The slingshot finger presses no action: it is bound to "sub", but the hero is told directly
    // to aim, and the shot leaves on lifting. That is why soltar_dedo and arrastrar test
    // china_dedo_ before the binding's type.
    if (toque == "sub" && G.sub == "china" && china_dedo_ < 0) {
        dedos_[dedo] = {Tipo::boton, "sub"};
        china_dedo_ = dedo;
        china_origen_ = china_pos_ = p;
        china_sector_ = -1;
        if (HeroeTactil* h = heroe()) h->china_apuntar({});
        tacto("sub");
        return true;
    }
    if (!toque.empty()) {
        dedos_[dedo] = {toque == "pausa" ? Tipo::pausa : Tipo::boton, toque};
        pulsar(std::string(accion_de(toque)));
        tacto(toque);
        return true;
    }
    if (p.y <= G.seguro().arriba + ALTO_HUD) return false;  // the status panel's strip
    const float mitad = static_cast<float>(G.vw()) / 2;
    if (p.x < mitad) {
        // One stick at a time: a second finger on the left half is left unbound.
        if (palanca_dedo_ >= 0) return false;
        crear_palanca(dedo, p);
        return true;
    }
    // A finger on empty ground at the right is remembered so it can slide onto a button later;
    // returning false leaves the event to others.
    dedos_[dedo] = {Tipo::libre, {}};
    return false;
}

bool Tactil::arrastrar(int dedo, eng::Vec2 p) {
    auto it = dedos_.find(dedo);
    if (it == dedos_.end()) {
        auto d = dormidos_.find(dedo);
        // After soltar_todo a stick finger may still be on the glass. Once the controls are
        // operative its next drag starts the stick afresh with the base under it, so no direction
        // is pressed until it moves on. Buttons are not resumed this way.
        if (d == dormidos_.end() || d->second.tipo != Tipo::palanca || !operativa_ || palanca_dedo_ >= 0) return false;
        dormidos_.erase(d);
        dedos_[dedo] = {Tipo::palanca, {}};
        palanca_dedo_ = dedo;
        palanca_base_ = palanca_pos_ = p;
        return true;
    }
    if (dedo == china_dedo_) {
        china_pos_ = p;
        actualizar_sector();
        return true;
    }
    Atadura& a = it->second;
    switch (a.tipo) {
        case Tipo::palanca:
            mover_palanca(p);
            return true;
        case Tipo::pausa:
            return true;
        case Tipo::libre: {
            const std::string toque = boton_en(p);
            // Sliding on is stricter than touching: the finger must be inside the button's own
            // radius, without the slack, and pause cannot be reached by sliding.
            if (toque.empty() || toque == "pausa" || p.distance_to(centro_boton(toque)) > radio_propio(toque))
                return false;
            a = {Tipo::boton, toque};
            pulsar(std::string(accion_de(toque)));
            tacto(toque);
            return true;
        }
        case Tipo::boton: {
            // Jump and machete sit side by side: a thumb rolls from one onto the other. A finger
            // sliding off any other button keeps holding it.
            const std::string toque = boton_en(p);
            const bool vecino = (a.id == "salto" && toque == "ataque") || (a.id == "ataque" && toque == "salto");
            if (vecino && p.distance_to(centro_boton(toque)) <= radio_propio(toque)) {
                // The old action goes up before the new one goes down, and the binding changes
                // with it, so the later lift releases the right button.
                soltar(std::string(accion_de(a.id)));
                a.id = toque;
                pulsar(std::string(accion_de(toque)));
                tacto(toque);
            }
            return true;
        }
    }
    return true;
}

bool Tactil::levantar(int dedo) {
    dormidos_.erase(dedo);
    auto it = dedos_.find(dedo);
    if (it == dedos_.end()) return false;
    // Copied because the erase destroys the entry that soltar_dedo still needs.
    const Atadura a = it->second;
    dedos_.erase(it);
    soltar_dedo(dedo, a);
    return true;
}

// Undoes what the binding held but leaves dedos_ alone; removing the entry is the caller's job.
void Tactil::soltar_dedo(int dedo, const Atadura& a) {
    if (dedo == china_dedo_) {
        china_dedo_ = -1;
        china_sector_ = -1;
        if (HeroeTactil* h = heroe()) h->china_soltar();
        return;
    }
    switch (a.tipo) {
        case Tipo::palanca:
            palanca_dedo_ = -1;
            for (const char* d : {"izq", "der", "arriba", "abajo"}) fijar_dir(d, false);
            break;
        case Tipo::boton:
            soltar(std::string(accion_de(a.id)));
            break;
        case Tipo::pausa:
            soltar("pausa");
            break;
        case Tipo::libre:
            break;
    }
}

void Tactil::soltar_todo() {
    // The slingshot is cancelled, not released, so losing focus or opening a menu fires no shot.
    // Its finger is erased first, which keeps it out of the loop below and out of dormidos_.
    if (china_dedo_ >= 0) {
        dedos_.erase(china_dedo_);
        china_dedo_ = -1;
        china_sector_ = -1;
        if (HeroeTactil* h = heroe()) h->china_cancelar();
    }
    const std::map<int, Atadura> atados = dedos_;
    for (const auto& [dedo, a] : atados) {
        // Remembered so that arrastrar can pick the stick up again if the finger never left.
        dormidos_[dedo] = a;
        soltar_dedo(dedo, a);
    }
    dedos_.clear();
    palanca_dedo_ = -1;
    // Holds no finger accounted for are released too, so no action outlives this call.
    for (const auto& [accion, n] : pulsadas_)
        if (n > 0) eng::Input::get().action_release(accion);
    pulsadas_.clear();
    dir_.clear();
}

// ------------------------------------------------------------------ the stick

void Tactil::crear_palanca(int dedo, eng::Vec2 p) {
    dedos_[dedo] = {Tipo::palanca, {}};
    palanca_dedo_ = dedo;
    // Under the finger, but moved off the left and bottom edges far enough that a full push left
    // or down still fits, while the first touch itself presses no direction.
    const float lx = RADIO_PALANCA * UMBRAL_LADO, ly = RADIO_PALANCA * UMBRAL_ABAJO;
    const float h = static_cast<float>(G.vh());
    // The inner limit moves the base in from the edge; the outer one keeps it less than a
    // threshold from the finger. If lx were 30, a touch at x = 5 would put the base at 31, and a
    // touch at x = 0 would put it at 29, one pixel short of pressing left.
    palanca_base_ = {std::min(std::max(p.x, lx + 1), p.x + lx - 1), std::max(std::min(p.y, h - ly - 1), p.y - ly + 1)};
    mover_palanca(p);
}

void Tactil::mover_palanca(eng::Vec2 p) {
    eng::Vec2 d = p - palanca_base_;
    if (d.length() > RADIO_PALANCA) {  // the stick floats after the thumb
        // The base is dragged along to stay one radius behind the thumb, so turning back responds
        // at once instead of first crossing the overshoot.
        palanca_base_ = p - d.normalized() * RADIO_PALANCA;
        d = p - palanca_base_;
    }
    palanca_pos_ = p;
    eng::Vec2 v = d / RADIO_PALANCA;
    if (v.length() < ZONA_MUERTA) v = {};
    // A direction already held is tested against its release limit instead of its press limit;
    // with the release limit lower, a thumb trembling at the edge does not flicker. The axes are
    // judged apart, so a diagonal holds two directions.
    fijar_dir("izq", v.x <= -(dir("izq") ? UMBRAL_LADO_SOLTAR : UMBRAL_LADO));
    fijar_dir("der", v.x >= (dir("der") ? UMBRAL_LADO_SOLTAR : UMBRAL_LADO));
    fijar_dir("arriba", v.y <= -(dir("arriba") ? UMBRAL_SOLTAR : UMBRAL_VERTICAL));
    fijar_dir("abajo", v.y >= (dir("abajo") ? UMBRAL_ABAJO_SOLTAR : UMBRAL_ABAJO));
}

void Tactil::fijar_dir(const std::string& d, bool activa) {
    // Drags repeat the same state many times, and pulsar counts holders, so only a change may pass
    // or the count would never return to zero.
    if (activa == dir(d)) return;
    if (activa) {
        dir_.insert(d);
        pulsar(d);
    } else {
        dir_.erase(d);
        soltar(d);
    }
}

// ------------------------------------------------------------------ the slingshot's aim

void Tactil::actualizar_sector() {
    const eng::Vec2 d = china_pos_ - china_origen_;
    const float largo = d.length();
    // Starting to aim and giving it up use separate distances; in between, the current state
    // stands.
    if (china_sector_ < 0 && largo < APUNTE_MUERTA) return;
    if (china_sector_ >= 0 && largo < APUNTE_SOLTAR) {
        china_sector_ = -1;
        return;
    }
    const double ang = eng::rad_to_deg(std::atan2(-d.y, d.x));
    if (china_sector_ >= 0) {
        // Measures the shorter way round the circle. In sector 7 (315 degrees) with the finger at
        // -40, the raw difference of 355 becomes 5, so the sector holds.
        double dif = std::fmod(std::abs(ang - 45.0 * china_sector_), 360.0);
        if (dif > 180.0) dif = 360.0 - dif;
        if (dif <= 22.5 + APUNTE_HISTERESIS) return;
    }
    // atan2 gives negative angles for the lower half, and % keeps the sign, hence the added 8: -90
    // degrees rounds to -2 and becomes sector 6, straight down.
    china_sector_ = ((static_cast<int>(std::round(ang / 45.0)) % 8) + 8) % 8;
}

// ------------------------------------------------------------------ holders and feedback

void Tactil::pulsar(const std::string& accion) {
    // Actions are counted by holder, and the input hears only the first press and the last
    // release. With two fingers on jump the count is 2; lifting one leaves 1 and jump stays held.
    if (pulsadas_[accion]++ == 0) eng::Input::get().action_press(accion);
}

void Tactil::soltar(const std::string& accion) {
    auto it = pulsadas_.find(accion);
    if (it == pulsadas_.end() || it->second <= 0) return;
    if (--it->second == 0) {
        // The erase destroys the stored key, so `accion` must not be a reference to it: the name
        // is still needed on the next line.
        pulsadas_.erase(it);
        eng::Input::get().action_release(accion);
    }
}

void Tactil::tacto(const std::string& id) {
    pulsos_[id] = reloj_;
    const eng::SceneTree* t = tree();
    // The gap between buzzes is measured on the tree's real time when there is one, while the
    // visual pulse above runs on reloj_. A negative ultima_vibra_ means no buzz yet.
    const double ahora = t ? t->real_time() : reloj_;
    if (ultima_vibra_ >= 0 && ahora - ultima_vibra_ < VIBRA_MIN) return;
    ultima_vibra_ = ahora;
    G.vibrar(VIBRA_TOQUE);
}

// ------------------------------------------------------------------ the frame

void Tactil::_process(double delta) {
    reloj_ += delta;
    if (HeroeTactil* h = heroe()) {
        // The hero reports a fraction; it is stored scaled by CARGA_CHINA because carga_china()
        // divides by it again, and the branch without a hero counts seconds.
        carga_ = h->carga_china() * CARGA_CHINA;
        engancha_ = h->argolla_al_alcance();
        // Sent each frame, even with the thumb still; a zero vector means no direction chosen.
        if (china_dedo_ >= 0) h->china_apuntar(apunte_china());
    } else {
        bool en_sub = false;
        for (const auto& [dedo, a] : dedos_) en_sub = en_sub || (a.tipo == Tipo::boton && a.id == "sub");
        carga_ = en_sub && G.sub == "china" ? carga_ + delta : 0.0;
    }
    const bool op = calcular_operativa();
    if (op != operativa_) {
        operativa_ = op;
        // Only the change to inoperative lets go; fingers still down become dormant at that
        // moment.
        if (!op) soltar_todo();
    }
    if (auto* l = dynamic_cast<eng::Node2D*>(find_child("lienzo"))) l->visible = operativa_;
}

void Tactil::_input(eng::InputEvent& ev) {
    bool usado = false;
    switch (ev.type) {
        case eng::InputType::Touch:
            usado = ev.pressed ? tocar(ev.finger, ev.position) : levantar(ev.finger);
            break;
        case eng::InputType::Drag:
            usado = arrastrar(ev.finger, ev.position);
            break;
        case eng::InputType::MouseButton:
            // On a desktop under "--tactil" the real mouse is one more finger.
            if (ev.emulated || ev.code != BOTON_IZQUIERDO || !G.debug.tactil || eng::Display::get().is_mobile()) break;
            // Motion counts as a drag only while this is set, since a mouse also moves with no
            // button down.
            raton_abajo_ = ev.pressed;
            usado = ev.pressed ? tocar(DEDO_RATON, ev.position) : levantar(DEDO_RATON);
            break;
        case eng::InputType::MouseMotion:
            if (ev.emulated || !raton_abajo_ || !G.debug.tactil || eng::Display::get().is_mobile()) break;
            usado = arrastrar(DEDO_RATON, ev.position);
            break;
        default:
            break;
    }
    // Set only when the controls used the event; a mark left by someone else is not cleared.
    if (usado) ev.handled = true;
}
