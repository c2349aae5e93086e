// The Devil's defeat: not a blow but a duel of final verses. He sinks to the ground, each verse
// shows on an overlay and waits until the player sings it, the last one is sung by another
// voice, the dawn comes, a rooster crows and he fades away in a white light.
#include <algorithm>
#include <cmath>

#include "actores/jefes/diablo.h"
#include "actores/jugador/jugador.h"
#include "engine/core/lights.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

// Twelve steps of 0.04 s make the sinking last about 0.48 s; the thirty steps of 0.05 s below make
// the final white-out last about 1.5 s.
constexpr int PASOS_HUNDIR = 12;
constexpr double PASO_HUNDIR = 0.04;
constexpr int PASOS_BLANCO = 30;
constexpr double PASO_BLANCO = 0.05;
constexpr double APARTARSE = 0.3;  // s of real time
constexpr double TOPE_VOZ = 12.0;  // s a verse waits at most for the previous clip to end
constexpr eng::Color AMBIENTE_ALBA{1.0f, 0.92f, 0.78f};
constexpr eng::Color BANDA{0.03f, 0.015f, 0.04f};
constexpr eng::Color VELO_BLANCO{1.0f, 0.98f, 0.94f};
constexpr eng::Color VOZ_AJENA{0.85f, 0.92f, 1.0f};
constexpr eng::Color ANILLO_AJENO{0.85f, 0.92f, 1.0f, 0.7f};
constexpr eng::Color ANILLO_CANTO{1.0f, 0.92f, 0.65f, 0.85f};
constexpr eng::Color DESTELLO_CANTO{1.0f, 0.95f, 0.8f, 0.3f};
constexpr eng::Color CHISPA_CANTO{1.0f, 0.9f, 0.6f};
constexpr const char* ROSENDO = "La voz de Don Rosendo";

// Eases 0..1 with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5, and 1 gives exactly 1,
// so a move driven by it lands on its target.
double suave(double k) { return k * k * (3.0 - 2.0 * k); }

// Multiplies the colour's own alpha instead of replacing it, so a colour that is already
// translucent stays in proportion.
eng::Color con_alfa(eng::Color c, double a) { return eng::Color(c.r, c.g, c.b, static_cast<float>(c.a * a)); }

}  // namespace

// The drawing node of the overlay's canvas layer: it draws what its boss says.
class LienzoCopla : public eng::Node2D {
public:
    // Holds a handle and not a pointer, because _draw asks it for the boss on each draw and paints
    // nothing when it yields null.
    explicit LienzoCopla(eng::Handle<Diablo> d) : eng::Node2D("lienzo_copla"), diablo_(d) {}

protected:
    // The fades, the hint's pulse and the white-out change with time, so the node has to be
    // redrawn on each frame.
    void _process(double /*dt*/) override { queue_redraw(); }
    void _draw(eng::Canvas& c) override {
        if (const Diablo* d = diablo_.get()) d->_dibujar_copla(c);
    }

private:
    eng::Handle<Diablo> diablo_;
};

// ------------------------------------------------------------------ pure rules

double Diablo::pista_alfa(double reloj) { return 0.775 + 0.225 * std::sin(reloj * 2.0 * M_PI * PISTA_HZ); }

// Keeps the order of the array and skips entries that are not strings. A skipped entry takes no
// index, so the verses after it move down by one, and with them the clip number that _cantar
// builds from the index.
std::vector<std::string> Diablo::versos_de(const eng::Json& textos) {
    std::vector<std::string> r;
    if (!textos.is_object()) return r;
    const auto it = textos.find("copla_final");
    if (it == textos.end() || !it->is_array()) return r;
    for (const eng::Json& v : *it)
        if (v.is_string()) r.push_back(v.get<std::string>());
    return r;
}

// Tries the large size first and wraps only as a last resort. On a screen 1280 wide a verse may
// take 1280 - 2 * 24 = 1232 px.
Diablo::Disposicion Diablo::disponer_verso(const std::string& verso, double ancho_pantalla) {
    const double cabe = ancho_pantalla - 2 * MARGEN_VERSO;
    if (Ui::ancho(verso, TAM_VERSO) <= cabe) return {TAM_VERSO, {verso}};
    if (Ui::ancho(verso, TAM_VERSO_CHICO) <= cabe) return {TAM_VERSO_CHICO, {verso}};
    // Too wide even at the small size: wrapped, so that no verse runs off the screen.
    return {TAM_VERSO_CHICO, Ui::partir(verso, cabe, TAM_VERSO_CHICO)};
}

// ------------------------------------------------------------------ the defeat

Sec Diablo::_caer() {
    // Lets the duel run once: a second call returns at once and leaves the running one alone.
    if (_en_copla) co_return true;
    _en_copla = true;
    vivo_ = false;
    invulnerable = true;
    _intangible = false;
    _embistiendo = false;
    aliento_dir = 0;
    _aviso_t = 0;
    parar_ciclo();
    // Full opacity is the starting point that _cantar then lowers verse by verse.
    modulate.a = 1.0f;
    remove_from_group("enemigo");
    _limpiar_sala();
    _despedir_diablitos();
    Nivel* nv = nivel_();
    if (nv)
        if (Jugador* j = nv->jugador.get()) j->bloqueado = true;
    if (HudNivel* h = hud_()) {
        h->jefe_ocultar();
        h->barras_cine(true);
    }
    if (nv) nv->sacudir(5.0, 0.5);
    sonar("boss_roar", 0.6, 0.8);
    cuadro(0);
    _destello = 0.15;
    co_await _pausa(0.2);
    co_await _apartarse_para_el_gesto(APARTARSE);

    // He sinks to the ground, squashed.
    const eng::Vec2 desde = position;
    // A floating form is placed by its centre, so it stops half its height above the floor (70 px
    // for a height of 140); on foot the position itself goes to the floor.
    const eng::Vec2 hasta{position.x, static_cast<float>(flota ? suelo_y - tam.y / 2 : suelo_y)};
    for (int i = 1; i <= PASOS_HUNDIR; ++i) {
        // k runs from 1/12 to 1, so the last step ends exactly at `hasta` with the sprite at 1.06
        // by 0.84, the scale from which _cantar goes on shrinking it.
        const double k = double(i) / PASOS_HUNDIR;
        position = desde + (hasta - desde) * static_cast<float>(suave(k));
        if (spr) spr->scale = {static_cast<float>(1 + 0.06 * k), static_cast<float>(1 - 0.16 * k)};
        co_await _pausa(PASO_HUNDIR);
    }
    if (Efectos* fx = Fx()) fx->polvo({position.x, static_cast<float>(suelo_y)}, 6);
    co_await _pausa(0.6);

    _crear_capa();
    // With no verses the loop is skipped and the defeat goes straight to the rooster and the
    // white-out.
    const int n = static_cast<int>(_versos.size());
    for (int i = 0; i < n; ++i) {
        const bool ultimo = i == n - 1;
        // These three go together: a verse index with _cantado false opens _input to presses, and
        // the zeroed clock restarts the text's fade-in.
        _verso = i;
        _cantado = false;
        _verso_t = 0;
        if (ultimo) co_await _boca_ajena();
        else co_await _esperar_canto();
        // Set before the wait for the previous clip, so the verse changes colour at once and
        // _input stops taking presses.
        _cantado = true;
        co_await _esperar_voz();
        const double clip = _cantar(i, n);
        // Started as a task of its own, so the dawn's 2.5 s run alongside the pause below instead
        // of delaying it.
        if (ultimo && nv && nv->_ambiente) start(eng::as_task(_amanecer(2.5)));
        // A verse without a clip (0) still holds for 0.55 s, or 0.3 s if it is the last. A clip
        // longer than 3.5 s is waited out by _esperar_voz before the next verse.
        co_await _pausa(std::clamp(clip, ultimo ? 0.3 : 0.55, 3.5));
    }

    sonar("rooster");
    if (Efectos* fx = Fx()) fx->humo(centro(), 6);
    // The last verse leaves him at 0.25 opacity, so the fade starts from the current value;
    // starting from 1 would make him flash back.
    const float opaco = modulate.a;
    for (int i = 1; i <= PASOS_BLANCO; ++i) {
        const double k = double(i) / PASOS_BLANCO;
        _blanco = k;
        modulate.a = static_cast<float>(opaco * (1 - k));
        co_await _pausa(PASO_BLANCO);
    }
    modulate.a = 0.0f;
    co_await _pausa(0.4);
    _verso = -1;
    // The level is looked up again after the many waits, and told of the victory only once the
    // screen is white and he is gone.
    if (Nivel* n2 = nivel_()) n2->jefe_vencido();
    co_return true;
}

void Diablo::_crear_capa() {
    // A non-null _capa also starts the overlay's clocks in _process, so the layer is made only
    // once.
    if (_capa) return;
    auto capa = std::make_unique<eng::CanvasLayer>("capa_copla");
    capa->layer = CAPA_COPLA;
    // The raw pointer is taken before the unique_ptr is moved into the tree, which owns the layer
    // from then on.
    _capa = capa.get();
    _lienzo = _capa->add_child(std::make_unique<LienzoCopla>(eng::Handle<Diablo>(this)));
    add_child(std::move(capa));
    _reloj_capa = 0;
}

// A verse waits for the player, without a time limit; an automatic run sings it by itself.
Sec Diablo::_esperar_canto() {
    double t = 0;
    // Drops presses made before this verse, which would otherwise sing it unread.
    _pulso = false;
    _toques.tomar();
    eng::Input& in = eng::Input::get();
    while (true) {
        co_await paso;
        t += _dt;
        // Presses are emptied on each step of this window, so one made early is lost and not saved
        // for later.
        if (t < SORDO - eng::TIME_EPS) {
            _pulso = false;
            _toques.tomar();
            continue;
        }
        if (G.debug.auto_) {
            if (eng::time_reached(t, CANTO_AUTO)) co_return true;
            continue;
        }
        if (_pulso || in.is_action_just_pressed("ok") || in.is_action_just_pressed("copla")) co_return true;
        // From 4 s on, a hint ring on the first step of every 1.5 s.
        if (eng::time_reached(t, PISTA_ESPERA) &&
            std::fmod(t - PISTA_ESPERA + eng::TIME_EPS, PISTA_CADA) < _dt - eng::TIME_EPS) {
            // At t = 4.0 the remainder is about TIME_EPS and the ring fires; one step later it is
            // about _dt and does not. The next rings come at 5.5 and 7.0.
            const Nivel* nv = nivel_();
            const eng::Vec2 c = nv ? nv->camara_rect().center() : centro();
            if (Efectos* fx = Fx()) fx->anillo(c, 40, 0.6, con_alfa(Ui::ORO_CLARO, 0.85));
        }
    }
}

// The last verse does not wait for the player: about 0.9 s of pause and trembling stand in for the
// song. _cantado is still false here, so _input goes on swallowing presses.
Sec Diablo::_boca_ajena() {
    co_await _pausa(0.4);
    cuadro(5);
    _destello = 0.1;
    if (Efectos* fx = Fx()) fx->anillo(centro(), 50, 0.4, ANILLO_AJENO);
    co_await _temblar(10);
    co_return true;
}

// Swings the sprite 2 px left on even steps and right on odd ones, then puts it back at 0 so no
// offset remains.
Sec Diablo::_temblar(int pasos) {
    for (int i = 0; i < pasos; ++i) {
        if (spr) spr->position.x = i % 2 == 0 ? -2.0f : 2.0f;
        co_await _pausa(0.05);
    }
    if (spr) spr->position.x = 0;
    co_return true;
}

// A verse's clip is never cut off by the next one: the next waits for it to end.
Sec Diablo::_esperar_voz() {
    // The time limit keeps the duel moving even if the voice never reports its end.
    double t = 0;
    while (Snd().hablando() && t < TOPE_VOZ) {
        co_await paso;
        t += _dt;
    }
    co_return true;
}

// Returns the clip's length, which _caer turns into the pause after the verse. The accompanying
// sound rises by 0.04 per verse and is given 0.6 instead of 1.0 when a clip plays over it.
double Diablo::_cantar(int i, int n) {
    const double clip = Snd().voz(eng::strf("copla_%02d", i + 1));
    sonar("verse", 1.0 + 0.04 * i, clip > 0 ? 0.6 : 1.0);
    const eng::Vec2 c = centro();
    if (Efectos* fx = Fx()) {
        fx->anillo(c, 90 + 8 * i, 0.7, ANILLO_CANTO);
        fx->destello(DESTELLO_CANTO, 0.18);
        fx->chispas(c, CHISPA_CANTO, 8, 80);
        eng::Rng& azar = eng::Rng::global();
        fx->humo(c + eng::Vec2{static_cast<float>(azar.randf_range(-0.3, 0.3) * tam.x),
                               static_cast<float>(-azar.randf_range(0.0, 0.3) * tam.y)},
                 3);
    }
    _destello = 0.12;
    // With 8 verses the fourth gives k = 0.5: opacity 0.625, scale 0.935 by 0.715, dawn 0.45. The
    // last gives 0.25, 0.81 by 0.59, and a dawn that jumps from about 0.79 to 1.
    const double k = double(i + 1) / n;
    modulate.a = static_cast<float>(1 - 0.75 * k);
    if (spr) spr->scale = {static_cast<float>(1.06 - 0.25 * k), static_cast<float>(0.84 - 0.25 * k)};
    _alba = i == n - 1 ? 1.0 : 0.9 * k;
    return clip;
}

// Blends from the ambient colour found at the start, keeping its alpha. The level and its light
// are checked again after each wait, since the task runs on its own and either may be gone.
Sec Diablo::_amanecer(double dur) {
    Nivel* nv = nivel_();
    if (!nv || !nv->_ambiente) co_return true;
    const eng::Color desde = nv->_ambiente->color;
    double t = 0;
    while (true) {
        co_await paso;
        t += _dt;
        const float k = static_cast<float>(std::min(1.0, t / dur));
        Nivel* n = nivel_();
        if (!n || !n->_ambiente) co_return true;
        n->_ambiente->color = eng::Color(desde.r + (AMBIENTE_ALBA.r - desde.r) * k,
                                         desde.g + (AMBIENTE_ALBA.g - desde.g) * k,
                                         desde.b + (AMBIENTE_ALBA.b - desde.b) * k, desde.a);
        if (k >= 1) co_return true;
    }
}

// ------------------------------------------------------------------ steps, frames and input

void Diablo::_physics_process(double dt) { Jefe::_physics_process(dt); }

// The clocks stand still until the layer exists: _reloj_capa drives the hint's pulse, _verso_t the
// fade-in of the verse.
void Diablo::_process(double dt) {
    eng::Node2D::_process(dt);
    if (!_capa) return;
    _reloj_capa += dt;
    _verso_t += dt;
}

void Diablo::_input(eng::InputEvent& ev) {
    // While a verse waits, every press is the player's song: taken here and nowhere else.
    if (_verso < 0 || _cantado) return;
    if (!_toques.evento(ev)) return;
    // The press is moved from _toques into _pulso, the flag that _esperar_canto polls, so it
    // counts once.
    _toques.tomar();
    _pulso = true;
    ev.handled = true;
}

// Painted from back to front: dawn tint, dark band, texts, and the white last so that it covers
// them all.
void Diablo::_dibujar_copla(eng::Canvas& c) const {
    const double w = G.vw(), h = G.vh();
    if (_alba > 0) c.rect({0, 0, float(w), float(h)}, con_alfa(AURORA, 0.22 * _alba));
    const int n = static_cast<int>(_versos.size());
    if (_verso >= 0 && _verso < n) {
        const bool ultimo = _verso == n - 1;
        const double cy = std::round(h * 0.36);
        // The text reaches full opacity in the same 0.35 s during which presses are ignored.
        const double a = std::min(1.0, _verso_t / SORDO);
        const Disposicion d = disponer_verso(_versos[static_cast<size_t>(_verso)], w);
        // Zero for a single line; each further line makes the band taller and pushes the hint down
        // by one line step.
        const double extra = (static_cast<int>(d.lineas.size()) - 1) * Ui::paso(d.tam);
        c.rect({0, float(cy - 34), float(w), float(104 + extra)}, con_alfa(BANDA, 0.72 * (1 - _blanco)));
        const std::string titulo = ultimo ? ROSENDO : "Verso " + Ui::romano(_verso + 1);
        Ui::texto(c, {float(w / 2), float(cy - 28)}, titulo, con_alfa(Ui::TINTA_TENUE, a), 11, Ui::CENTRO);
        // The verse just sung stays above in small type, except over the first, which has none
        // before it, and the last.
        if (_verso > 0 && !ultimo)
            Ui::texto(c, {float(w / 2), float(cy - 14)}, _versos[static_cast<size_t>(_verso - 1)],
                      con_alfa(Ui::TINTA_APAGADA, 0.8 * a), 11, Ui::CENTRO);
        eng::Color tinta = ultimo ? (_cantado ? eng::WHITE : VOZ_AJENA) : (_cantado ? Ui::ORO_CLARO : Ui::TINTA);
        double y = cy + 2;
        for (const std::string& l : d.lineas) {
            Ui::texto(c, {float(w / 2), float(y)}, l, con_alfa(tinta, a), d.tam, Ui::CENTRO);
            y += Ui::paso(d.tam);
        }
        // The hint appears only once a press would count, and pulses between 0.55 and 1.0 opacity.
        if (!ultimo && !_cantado && _verso_t > SORDO) {
            const char* pista = G.es_movil() ? "Toca la pantalla para cantar" : "COPLA para cantar";
            Ui::texto(c, {float(w / 2), float(cy + PISTA_BAJO + 2 + extra)}, pista,
                      con_alfa(Ui::ORO_CLARO, pista_alfa(_reloj_capa)), Ui::CUERPO, Ui::CENTRO);
        }
    }
    if (_blanco > 0) c.rect({0, 0, float(w), float(h)}, con_alfa(VELO_BLANCO, _blanco));
}
