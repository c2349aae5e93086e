// A bench for the bosses' scene tests: the real level on the arena of tests/fixtures/jefes (free
// cells x 32..800, y 32..288, the floor at y 288, the boss mark at x 560, the hero's start at
// x 112), the real boss under test wrapped so that its routine stays idle until a test launches
// one attack, and stand-ins for the projectiles and hazards that record every configuration the
// level hands them, with the boss's clock at that moment. Every hit the level offers the hero
// during the fight is recorded too (the hero is immortal, so nothing ends the fight).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "actores/jefe.h"
#include "engine/core/value_task.h"
#include "game/nivel/ayuda_nivel.h"

namespace jefes_prueba {

inline const std::string FIX_JEFES = std::string(EVA_TEST_DIR) + "/fixtures/jefes";

constexpr float SUELO = 288;
constexpr float MARCA_X = 560;
constexpr float ARENA_IZQ = 32, ARENA_DER = 800, ARENA_ARRIBA = 32;
constexpr double PASO = 1.0 / 60;

// Something the level was handed: when (the boss's clock) and with what configuration.
struct Suceso {
    double t;
    eng::Json c;
};
// A hit offered to the hero: when, and the damage asked for.
struct Herida {
    double t;
    int dmg;
};

struct Registro {
    std::vector<Suceso> tiros, peligros;
    std::vector<Herida> heridas;
    std::function<double()> reloj = [] { return 0.0; };
};
inline Registro* registro = nullptr;

class TiroBanco : public eng::Node2D, public ActorConfigurado {
public:
    TiroBanco() : eng::Node2D("tiro") {}

protected:
    void _enter_tree() override {
        add_to_group("tiro_e");
        if (registro) registro->tiros.push_back({registro->reloj(), c});
    }
};

class PeligroBanco : public eng::Node2D, public ActorConfigurado {
public:
    PeligroBanco() : eng::Node2D("peligro") {}

protected:
    void _enter_tree() override {
        add_to_group("peligro_e");
        if (registro) registro->peligros.push_back({registro->reloj(), c});
    }
};

// The boss B on the bench: idle until lanzar(), or running its own routine when `libre`.
template <class B>
class EnBanco : public B {
public:
    bool libre = false;

    // Runs one attack beside everything else, as the routine would.
    void lanzar(const std::string& ataque) { this->start(eng::as_task(this->atacar(ataque))); }
    void anotar_dano(int dmg, bool herido, const std::source_location& aqui,
                     const std::source_location& donde) override {
        B::anotar_dano(dmg, herido, aqui, donde);
        if (registro) registro->heridas.push_back({this->_reloj, dmg});
    }

protected:
    Sec _rutina() override { return libre ? B::_rutina() : this->esperar(1e9); }
};

class BancoJefes : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(FIX_JEFES);
        G.leer_textos(eng::files::res("data/textos.json"));
        registrar_base_jefe();
        componentes::registrar(comp::TIRO, [] { return std::make_unique<TiroBanco>(); });
        componentes::registrar(comp::PELIGRO, [] { return std::make_unique<PeligroBanco>(); });
        con_fabrica();
        G.debug.inmortal = true;
        registro = &reg_;
    }
    void TearDown() override {
        registro = nullptr;
        Escena::TearDown();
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
        reg_.reloj = [b] { return b->_reloj; };
        if (hasta([&] { return nivel_->estado == "jefe" && b->_empezado; }) < 0) return nullptr;
        poner({heroe_x, SUELO});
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

    Registro reg_;
};

}  // namespace jefes_prueba
