// Scene tests of the bosses: the real level on one of the fixture arenas, the real boss under
// test, and stand-ins for the projectile, the hazard and the background that record what the
// level was asked for (when by the scene's clock, in which frame of the tree, and with what
// configuration), plus the hurts of the hero and the souls that come.
//
// Three scenes share that record; they differ in the arena and in the clock:
//   - SalaJefe: room 2 of tests/fixtures/nivel j00 (a short room), the hero immortal, frames as
//     the clock (Hecho::cuadro).
//   - BancoJefes: tests/fixtures/jefes j02/j03, the boss idle until a test launches one attack,
//     the boss's own clock counted from the launch.
//   - EscenaJefe: tests/fixtures/jefes j00 (campaign-sized), the real enemy types for the souls,
//     the fight clock stepped by the scene; the hero is refilled after every hurt.
// Every geometry value a test pins is that of its fixture level, named below.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actores/enemigos/tipos.h"
#include "actores/jefe.h"
#include "engine/core/value_task.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/rng.h"
#include "game/nivel/ayuda_nivel.h"

namespace jefes_prueba {

inline const std::string FIX_JEFES = std::string(EVA_TEST_DIR) + "/fixtures/jefes";
inline constexpr double PASO = 1.0 / 60;

// Room 2 of tests/fixtures/nivel j00: free cells x 32..800, y 32..128, the floor at y 128, the
// boss mark at x 496, the hero at x 112.
namespace arena_nivel {
inline constexpr float SUELO = 128;
inline constexpr float MARCA_X = 496;
}  // namespace arena_nivel

// tests/fixtures/jefes j02 and j03: free cells x 32..800, y 32..288, the floor at y 288, the
// boss mark at x 560, the hero's start at x 112.
namespace arena_banco {
inline constexpr float SUELO = 288;
inline constexpr float MARCA_X = 560;
inline constexpr float ARENA_IZQ = 32, ARENA_DER = 800, ARENA_ARRIBA = 32;
}  // namespace arena_banco

// tests/fixtures/jefes j00, an arena like the campaign's: free cells x 32..800 and y 64..320,
// the floor at y 320, the boss mark at x 560, the hero's start at x 112.
namespace arena_campana {
inline constexpr float SUELO = 320;
inline constexpr float IZQ = 32, DER = 800;  // the arena's walls
inline constexpr float MARCA_X = 560;
}  // namespace arena_campana

// Something the level was handed or saw: when (the scene's clock), in which frame of the tree,
// and with what: the configuration (shots, hazards) or {"pos"} (souls).
struct Hecho {
    double t = 0;
    uint64_t cuadro = 0;
    eng::Json c;
};
// A hurt of the hero: when, and the damage.
struct Herida {
    double t;
    int dmg;
};

struct Registro {
    std::vector<Hecho> tiros, peligros, almas;
    std::vector<Herida> heridas;
    std::vector<std::pair<std::string, double>> lejos;  // far backdrops asked for (name, seconds)
    double t = 0;                    // the clock, when the scene steps it itself
    std::function<double()> reloj;   // or the clock read where it runs (the boss's own)
    double ahora() const { return reloj ? reloj() : t; }
};

// The projectile and hazard stand-ins: they record their configuration and stay put.
class Grabado : public eng::Node2D, public ActorConfigurado {
public:
    Grabado(Registro* r, bool tiro) : eng::Node2D(tiro ? "tiro" : "peligro"), reg_(r), tiro_(tiro) {}

protected:
    void _enter_tree() override {
        add_to_group(tiro_ ? "tiro_e" : "peligro_e");
        (tiro_ ? reg_->tiros : reg_->peligros).push_back({reg_->ahora(), tree() ? tree()->frame_count() : 0, c});
    }

private:
    Registro* reg_;
    bool tiro_;
};

// The background stand-in: records the far backdrops it is asked to change to.
class FalsoFondo : public eng::Node2D, public FondoNivel {
public:
    explicit FalsoFondo(Registro* r) : eng::Node2D("fondo"), reg_(r) {}
    void cambiar_lejos(const std::string& nombre, double dur) override { reg_->lejos.emplace_back(nombre, dur); }

private:
    Registro* reg_;
};

// What was asked for with that look ("dibujo").
inline std::vector<Hecho> con_dibujo(const std::vector<Hecho>& v, const std::string& dibujo) {
    std::vector<Hecho> r;
    for (const Hecho& h : v)
        if (h.c.value("dibujo", "") == dibujo) r.push_back(h);
    return r;
}

// A boss made to run the attacks it is given, in order, and then stand still. "pausa" is a
// tenth of a second of nothing, for the test to set the scene.
template <class B>
class Guion : public B {
public:
    // What the next one made will do, and in which phase: the routine starts with the fight,
    // before a test could tell it.
    inline static std::vector<std::string> guion_siguiente;
    inline static int fase_siguiente = 1;
    std::vector<std::string> guion = guion_siguiente;
    int hechos = 0;

protected:
    void _config() override {
        B::_config();
        this->fase_ = fase_siguiente;
    }
    Sec atacar(const std::string& a) override {
        if (a == "pausa") return this->esperar(0.1);
        return B::atacar(a);
    }
    Sec _rutina() override {
        for (const std::string& a : guion) {
            const bool ok = co_await atacar(a);
            if (!ok) co_return false;
            ++hechos;
        }
        const bool fin = co_await this->esperar(1000);
        co_return fin;
    }
};

// The common part: the boss base, the recording stand-ins, a clean record.
class EscenaJefes : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        registrar_base_jefe();
        componentes::registrar(comp::TIRO, [this] { return std::make_unique<Grabado>(&reg_, true); });
        componentes::registrar(comp::PELIGRO, [this] { return std::make_unique<Grabado>(&reg_, false); });
        reg_ = {};
    }
    // The level's tree of tests/fixtures/jefes instead of the level fixture's.
    void en_arenas_de_jefes() {
        eng::files::set_resource_root(FIX_JEFES);
        G.leer_textos(eng::files::res("data/textos.json"));
    }
    uint64_t cuadro_actual() const { return arbol_->frame_count(); }

    Registro reg_;
};

// Room 2 of the level fixture, the hero immortal.
class SalaJefe : public EscenaJefes {
protected:
    void SetUp() override {
        EscenaJefes::SetUp();
        G.debug.inmortal = true;
    }
    // The background stand-in too, for a boss that changes the far backdrop.
    void con_fondo() {
        componentes::registrar(comp::FONDO, [this] { return std::make_unique<FalsoFondo>(&reg_); });
    }
    // Registers T as the boss `id`, opens the arena, and (unless told not to) waits for the
    // entry to start the fight. The room is built more than once on the way: only the boss
    // found at the end counts (a boss class sets itself up from its own statics in _config).
    template <class T>
    T* abrir_jefe(const char* id, bool empezar = true) {
        registrar_jefe<T>(id);
        G.debug.jefe_id = id;
        G.sala = 2;
        abrir();
        if (empezar) {
            EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
        }
        auto* b = dynamic_cast<T*>(nivel_->jefe());
        EXPECT_TRUE(b);
        return b;
    }
};

// The boss B on the bench: idle until lanzar(), or running its own routine when `libre`. Every
// hit the level offers the hero is recorded with the boss's clock (the hero is immortal, so
// nothing ends the fight).
template <class B>
class EnBanco : public B {
public:
    bool libre = false;
    Registro* reg = nullptr;

    // Runs one attack beside everything else, as the routine would.
    void lanzar(const std::string& ataque) { this->start(eng::as_task(this->atacar(ataque))); }
    void anotar_dano(int dmg, bool herido, const std::source_location& aqui,
                     const std::source_location& donde) override {
        B::anotar_dano(dmg, herido, aqui, donde);
        if (reg) reg->heridas.push_back({this->_reloj, dmg});
    }

protected:
    Sec _rutina() override { return libre ? B::_rutina() : this->esperar(1e9); }
};

class BancoJefes : public EscenaJefes {
protected:
    void SetUp() override {
        EscenaJefes::SetUp();
        en_arenas_de_jefes();
        con_fabrica();
        G.debug.inmortal = true;
    }

    // Day `jornada`'s arena with the boss `id` (class B) started and idle, the hero at `heroe_x`.
    template <class B>
    EnBanco<B>* abrir_jefe(int jornada, const std::string& id, float heroe_x) {
        registrar_jefe<EnBanco<B>>(id.c_str());
        G.jornada = jornada;
        G.sala = 0;
        G.debug.jefe_id = id;
        G.set_meta("nivel_dialogo_jefe", jornada);  // the short entry
        abrir({{"reintento", true}});
        auto* b = dynamic_cast<EnBanco<B>*>(nivel_->jefe_nodo.get());
        if (!b) return nullptr;
        b->reg = &reg_;
        reg_.reloj = [b] { return b->_reloj; };
        if (hasta([&] { return nivel_->estado == "jefe" && b->_empezado; }) < 0) return nullptr;
        poner({heroe_x, arena_banco::SUELO});
        cuadros(1);
        return b;
    }

    // Launches an attack and runs `segundos` of the fight; the records are cleared first and
    // their times counted from the launch.
    template <class B>
    void atacar(EnBanco<B>* b, const std::string& ataque, double segundos) {
        reg_.tiros.clear();
        reg_.peligros.clear();
        reg_.heridas.clear();
        const double t0 = b->_reloj;
        reg_.reloj = [b, t0] { return b->_reloj - t0; };
        b->lanzar(ataque);
        cuadros(int(segundos * 60 + 0.5));
        for (Herida& h : reg_.heridas) h.t -= t0;
    }
};

// The campaign-sized arena with the real enemy types; the fight clock starts with the fight.
class EscenaJefe : public EscenaJefes {
protected:
    void SetUp() override {
        EscenaJefes::SetUp();
        en_arenas_de_jefes();
        registrar_enemigos();
        eng::Rng::global().set_seed(7);
        vistas_.clear();
    }

    // Opens the arena with the boss `id` (registered by the test) and plays the entry up to the
    // start of the fight; the clock starts there.
    template <class T>
    T* pelear(const std::string& id) {
        G.debug.jefe_id = id;
        abrir();
        T* b = dynamic_cast<T*>(nivel_->jefe());
        EXPECT_TRUE(b) << id;
        if (!b) return nullptr;
        EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
        reg_.t = 0;
        hp_ = G.hp;
        return b;
    }
    // Registers Guion<B> as the boss `id` with that script and phase, and opens the fight.
    template <class B>
    Guion<B>* pelear_con_guion(const std::string& id, std::vector<std::string> guion, int fase) {
        Guion<B>::guion_siguiente = std::move(guion);
        Guion<B>::fase_siguiente = fase;
        return pelear<Guion<B>>(id);
    }

    // One frame of the fight: the clock, the hero's hurts and the souls that came.
    void paso() {
        reg_.t += PASO;  // what the frame records happened by its end
        cuadros(1);
        if (G.hp < hp_) reg_.heridas.push_back({reg_.t, hp_ - G.hp});
        G.hp = hp_;
        for (eng::Node* n : arbol_->get_nodes_in_group("enemigo")) {
            auto* e = dynamic_cast<EnemigoNivel*>(n);
            auto* n2 = dynamic_cast<eng::Node2D*>(n);
            if (!e || !n2 || e->tipo() != "anima") continue;
            bool visto = false;
            for (uint64_t v : vistas_) visto = visto || v == n->id();
            if (visto) continue;
            vistas_.push_back(n->id());
            reg_.almas.push_back({reg_.t, 0, {{"pos", {n2->position.x, n2->position.y}}}});
        }
    }
    void pasos(double seg) {
        for (int i = 0; i < static_cast<int>(seg * 60 + 0.5); ++i) paso();
    }
    // Frames of the fight until the predicate holds, or false after `tope` seconds.
    template <class P>
    bool hasta_que(P pred, double tope = 30) {
        for (int i = 0; i < static_cast<int>(tope * 60); ++i) {
            paso();
            if (pred()) return true;
        }
        return false;
    }

    int hp_ = 0;
    std::vector<uint64_t> vistas_;
};

// The committed strip keeps the frame contract: one row of at least `minimo` frames, none empty,
// and the points the game reads from frame 0 (eyes, a cigar's tip) on opaque pixels.
inline void tira_cumple(const std::string& nombre, int minimo, const std::vector<eng::Vec2>& puntos) {
    SCOPED_TRACE(nombre);
    const std::string base = std::string(EVA_TEST_DIR) + "/../assets/sprites/" + nombre;
    const auto texto = eng::files::read_text(base + ".json");
    ASSERT_TRUE(texto);
    const eng::Json d = eng::jsonu::parse(*texto);
    const int fw = int(eng::jsonu::num(d, "fw", 0)), fh = int(eng::jsonu::num(d, "fh", 0)), n = int(eng::jsonu::num(d, "n", 0));
    const eng::Image img = eng::Image::load_png(base + ".png", true);
    ASSERT_FALSE(img.empty());
    EXPECT_GE(n, minimo);
    EXPECT_EQ(img.width(), fw * n);
    EXPECT_EQ(img.height(), fh);
    for (int k = 0; k < n; ++k) EXPECT_FALSE(img.sub_image({k * fw, 0, fw, fh}).used_rect().empty()) << "frame " << k;
    for (const eng::Vec2 p : puntos) EXPECT_GT(img.get_pixel(int(p.x), int(p.y)).a, 0.5f) << p.x << ", " << p.y;
}

}  // namespace jefes_prueba
