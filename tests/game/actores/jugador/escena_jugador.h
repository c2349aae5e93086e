// The hero's scenario tests: a real tree stepped at 1/60 s, a small room from the fixture
// file, a fake level that records what the hero asks of it, and recording sound and effects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nucleo/acciones.h"
#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/tiro.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nivel/lector_nivel.h"
#include "nivel/mapa.h"
#include "sonido/snd.h"

namespace jug_prueba {

inline constexpr double DT = 1.0 / 60.0;
inline constexpr float G_DT = static_cast<float>(Jugador::GRAVEDAD * DT);  // speed gravity adds per step

inline lector_nivel::Sala sala(const std::string& nombre) {
    for (auto& s : lector_nivel::leer_archivo(std::string(EVA_TEST_DIR) + "/fixtures/jugador/salas.txt"))
        if (s.nombre == nombre) return s;
    ADD_FAILURE() << "no room " << nombre;
    return {};
}

struct SonidoGrabado : Sonido {
    std::vector<std::string>* oidos;
    explicit SonidoGrabado(std::vector<std::string>* o) : oidos(o) {}
    void sfx(const std::string& nombre, double, double) override { oidos->push_back(nombre); }
};

struct FxGrabado : Efectos {
    std::vector<int> polvos;     // puffs asked, per call
    std::vector<int> numeros;    // damage numbers shown
    std::vector<std::string> arcos;
    void polvo(eng::Vec2, int n) override { polvos.push_back(n); }
    void numero(eng::Vec2, int valor, eng::Color) override { numeros.push_back(valor); }
    void arco(eng::Vec2, int, const std::string& tipo, eng::Color) override { arcos.push_back(tipo); }
};

// A thing the hero can hit: the fake level hurts it when an attack's box meets its box.
struct Blanco : eng::Node {
    eng::Rect2 caja;
    std::vector<int> danos;
    explicit Blanco(eng::Rect2 c) : caja(c) {}
};

// A stand-in enemy of the group "enemigo", with the members the whip writes.
struct EnemigoFalso : eng::Node, EnemigoNivel {
    eng::Rect2 r;
    explicit EnemigoFalso(eng::Rect2 c, double p = 1.0) : r(c) { peso = p; }
    void _enter_tree() override { add_to_group("enemigo"); }
    eng::Rect2 caja() const override { return r; }
    bool recibir(int, int, const std::string&) override { return true; }
    bool vivo() const override { return true; }
    std::string tipo() const override { return "falso"; }
};

// A stand-in boss: in "enemigo" too, told apart only by its kind.
struct JefeFalso : eng::Node, JefeNivel {
    eng::Rect2 r;
    double aturdido = 0;
    eng::Vec2 velocity;
    explicit JefeFalso(eng::Rect2 c) : r(c) {}
    void _enter_tree() override { add_to_group("enemigo"); }
    eng::Rect2 caja() const override { return r; }
    bool recibir(int, int, const std::string&) override { return true; }
    bool vivo() const override { return true; }
};

struct NivelFalso : eng::Node, MundoJugador {
    bool congelado_ = false;
    int vida_min = 0;
    Mapa* mapa_ = nullptr;
    int muertes = 0;
    std::vector<std::pair<double, double>> sacudidas;
    std::vector<std::pair<std::string, bool>> armas;
    struct Golpe {
        eng::Rect2 rect;
        int dmg, dir;
        std::string origen;
    };
    std::vector<Golpe> golpes;
    int coplas = 0;
    // The whip and the rings.
    std::optional<std::vector<eng::Vec2>> argollas;
    bool copla_en_golpe = false;  // golpear fills the meter itself, as the real level does
    std::vector<double> coplas_sumadas;
    // Projectiles, hazards, notices and the state.
    bool tiros = true;
    bool tiros_vacios = false;  // disparar answers nothing
    std::vector<eng::Json> disparos, peligros;
    std::vector<std::string> avisos;
    std::optional<std::string> estado;
    bool visible = true;
    eng::Node* capa_tiros = nullptr;

    bool congelado() const override { return congelado_; }
    void sacudir(double f, double d) override { sacudidas.emplace_back(f, d); }
    void arma_usada(const std::string& o, bool a) override { armas.emplace_back(o, a); }
    int vida_minima() const override { return vida_min; }
    void jugador_murio() override { ++muertes; }
    void copla_desatada(eng::Vec2) override { ++coplas; }
    Mapa* mapa() const override { return mapa_; }
    int golpear(eng::Rect2 rect, int dmg, int dir, ListaGolpes& ya, const std::string& origen) override {
        golpes.push_back({rect, dmg, dir, origen});
        int n = 0, enemigos = 0;
        for (const auto& hijo : children()) {
            eng::Node* nodo = hijo.get();
            auto* b = dynamic_cast<Blanco*>(nodo);
            auto* g = dynamic_cast<Golpeable*>(nodo);
            if (!(b && rect.intersects(b->caja)) && !(g && rect.intersects(g->caja()))) continue;
            if (std::find(ya.begin(), ya.end(), eng::Handle<eng::Node>(nodo)) != ya.end()) continue;
            ya.push_back(nodo);
            if (b) b->danos.push_back(dmg);
            if (g) ++enemigos;
            ++n;
        }
        if (copla_en_golpe && origen == "latigo") G.copla += 2.0 * enemigos;
        return n;
    }
    void sumar_copla(double n) override { coplas_sumadas.push_back(n); }
    std::optional<std::vector<eng::Vec2>> argollas_sala() const override { return argollas; }
    std::optional<std::string> estado_juego() const override { return estado; }
    bool puede_disparar() override { return tiros; }
    eng::Node2D* disparar(const eng::Json& c) override {
        disparos.push_back(c);
        if (tiros_vacios) return nullptr;
        auto t = std::make_unique<Tiro>();
        t->c = c;
        return (capa_tiros ? capa_tiros : this)->add_child(std::move(t));
    }
    eng::Node2D* peligro(const eng::Json& c) override {
        peligros.push_back(c);
        return nullptr;
    }
    bool en_pantalla(eng::Vec2, double) const override { return visible; }
    void aviso(const std::string& texto, double) override { avisos.push_back(texto); }
};

// One scene: G reset, the input actions registered, a tree with Fx, the fake level, the room's
// map and the hero standing at the room's "P" (or at `pies`).
struct Escena {
    std::vector<std::string> oidos;
    std::unique_ptr<eng::SceneTree> arbol;
    FxGrabado* fx = nullptr;
    NivelFalso* nivel = nullptr;
    Mapa* mapa = nullptr;
    Jugador* j = nullptr;

    explicit Escena(const std::string& nombre_sala, std::optional<eng::Vec2> pies = std::nullopt) {
        G.reiniciar();
        G.persistir = false;
        // Fresh actions: press edges are step numbers, and a press left by an earlier tree
        // would otherwise count as new when this tree reaches the same step.
        eng::Input::get().clear_actions();
        registrar_acciones();
        arbol = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol.get());
        instalar_snd(std::make_unique<SonidoGrabado>(&oidos));
        fx = arbol->root()->add_child(std::make_unique<FxGrabado>());
        nivel = arbol->root()->add_child(std::make_unique<NivelFalso>());
        mapa = nivel->add_child(std::make_unique<Mapa>());
        mapa->cargar(sala(nombre_sala), "");
        nivel->mapa_ = mapa;
        auto nuevo = std::make_unique<Jugador>();
        nuevo->nivel = nivel->handle();
        j = nivel->add_child(std::move(nuevo));
        // After the hero, so that he steps before the projectiles as in the level.
        nivel->capa_tiros = nivel->add_child(std::make_unique<eng::Node>("tiros"));
        const auto marcas = mapa->marcas("P");
        j->reiniciar(pies ? *pies : (marcas.empty() ? eng::Vec2{} : marcas.front()));
    }
    ~Escena() {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        instalar_snd(std::make_unique<Sonido>());
        arbol.reset();
        G.reiniciar();
    }
    Escena(const Escena&) = delete;
    Escena& operator=(const Escena&) = delete;

    void paso(int n = 1) {
        for (int i = 0; i < n; ++i) arbol->advance_frame(DT);
    }
    void pulsar(const char* a) { eng::Input::get().action_press(a); }
    void soltar(const char* a) { eng::Input::get().action_release(a); }
    // A press for one step, released before the next.
    void tocar(const char* a) {
        pulsar(a);
        paso();
        soltar(a);
    }
    // Steps until he stands (at most n steps); true when he does.
    bool asentar(int n = 30) {
        for (int i = 0; i < n && !j->en_suelo(); ++i) paso();
        return j->en_suelo();
    }
    Blanco* blanco(eng::Rect2 caja) { return nivel->add_child(std::make_unique<Blanco>(caja)); }
    EnemigoFalso* enemigo(eng::Rect2 caja, double peso = 1.0) {
        return nivel->add_child(std::make_unique<EnemigoFalso>(caja, peso));
    }
    // The hero's projectiles alive now.
    int tiros_vivos() const {
        int n = 0;
        for (eng::Node* t : arbol->get_nodes_in_group("tiro_j"))
            if (!t->is_queued_for_deletion()) ++n;
        return n;
    }
    int oidos_de(const std::string& nombre) const {
        return static_cast<int>(std::count(oidos.begin(), oidos.end(), nombre));
    }
};

}  // namespace jug_prueba
