// Death: a short slowed fall, a fade, then the game-over screen (or, without story screens, the
// same room again from its checkpoint); and the level's own pause when the overlay has none.
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nivel/nivel.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

constexpr eng::Color TINTE_MUERTE{0.55f, 0.2f, 0.2f};

}  // namespace

void Nivel::jugador_murio() {
    if (estado == "muerte") return;
    if (_es_jefe && estado == "jefe")
        G.set_meta("nivel_merced", {{"jornada", G.jornada}, {"muertes", muertes_contra_jefe() + 1}});
    if (PiezaRelatos* r = relatos()) r->terminar_leccion();
    estado = "muerte";
    if (PiezaEmboscadas* e = emboscadas()) e->cerrar_sin_ganar();
    parar_golpe(0.15);
    Snd().parar_musica(0.0);
    Snd().callar_voz();
    if (Efectos* fx = Fx()) {
        if (const Jugador* j = jugador.get()) fx->sangre(j->centro(), 0, 36);
        fx->vibrar(300);
    }
    _fundir_ambiente(TINTE_MUERTE, 0.9, true);
    start(camara_lenta(0.35, 0.9));
    start(_secuencia_muerte());
}

eng::Task Nivel::_secuencia_muerte() {
    const int g = _gen;
    co_await esperar(1.3);
    if (g != _gen) co_return;
    co_await fundir(1.0, 0.4);
    if (g != _gen) co_return;
    if (G.main && componentes::existe(comp::RELATO)) {
        eng::Json datos = eng::Json::object();
        if (_arranque) datos["arranque"] = true;
        G.ir("gameover", datos);
        co_return;
    }
    G.hp = G.hp_max();
    _montar_sala(G.sala);
    // The rebuild raised the generation: the fade back belongs to the new build.
    co_await fundir(0.0, 0.3);
}

int Nivel::vida_minima() const {
    const PiezaRelatos* r = relatos();
    return r ? r->vida_minima() : 0;
}

void Nivel::arma_usada(const std::string& origen, bool /*acerto*/) {
    if (PiezaRelatos* r = relatos()) r->arma_usada(origen);
}

// ------------------------------------------------------------------ pause

bool Nivel::hud_lleva_pausa() const {
    const HudNivel* h = hud();
    return h && h->tiene_pausa();
}

void Nivel::pausar(bool abrir) {
    if (HudNivel* h = hud(); h && h->tiene_pausa()) {
        h->pausa(abrir);
        return;
    }
    tree()->set_paused(abrir);
    _pausa_propia = abrir;
    if (telon_) telon_->pausa = abrir;
}

void Pausador::_process(double /*delta*/) {
    auto* n = dynamic_cast<Nivel*>(parent());
    if (!n || n->hud_lleva_pausa()) return;
    if (rebote > 0) {
        --rebote;
        return;
    }
    if (!eng::Input::get().is_action_just_pressed("pausa")) return;
    if (tree()->paused()) {
        // Only a pause of our own: the root node's fade pauses the tree too.
        if (!n->pausa_propia()) return;
        n->pausar(false);
    } else if (n->puede_pausar()) {
        n->pausar(true);
    }
    rebote = REBOTE;
}
