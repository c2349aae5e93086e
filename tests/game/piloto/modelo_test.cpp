// The automatic player's movement model against the real hero: small rooms where both get the
// same keys step by step, and each phase (a walk, a jump, a ring pull and the fall after it)
// must end within 2 px of the model's prediction, on the same step; a fatal phase must hurt
// the hero on the step the model says he dies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "nivel/nivel.h"
#include "nucleo/acciones.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"
#include "piloto/modelo.h"

namespace {

using piloto::Modelo;
using piloto::Resultado;

const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/piloto_modelo";

// Records the hero after his move in every physics step, before the level looks at him.
class Sonda : public eng::Node {
public:
    static constexpr int PRIORIDAD = 10;  // after the actors (0), before the level (50)
    eng::Handle<Jugador> j;
    std::vector<eng::Vec2> pos, vel;
    std::vector<bool> suelo;
    std::vector<std::string> modo;
    std::vector<int> hp;

protected:
    void _ready() override { set_physics_priority(PRIORIDAD); }
    void _physics_process(double) override {
        const Jugador* h = j.get();
        if (!h) return;
        pos.push_back(h->position);
        vel.push_back(h->velocity);
        suelo.push_back(h->en_suelo());
        modo.push_back(nombre_modo(h->modo));
        hp.push_back(G.hp);
    }
};

// One phase of keys: hold `dir` (-1, 0, +1) for `pasos` steps (a walk), or press and hold
// "salto" with it until the landing (a jump), or press "latigo" with it and hold the
// direction through the pull and the fall until the landing (a pull to `argolla`).
struct Fase {
    enum Tipo { ANDAR, SALTAR, JALAR } tipo;
    int dir;
    int pasos = 0;
};

class ModeloContraHeroe : public ::testing::Test {
protected:
    void SetUp() override {
        respaldo_ = componentes::todos();
        componentes::reemplazar({});
        componentes::registrar("nivel/nivel", [] { return std::make_unique<Nivel>(); });
        componentes::registrar(comp::OBJETOS, [] { return std::make_unique<Objetos>(); });
        raiz_antes_ = eng::files::resource_root();
        eng::files::set_resource_root(FIX);
        G.reiniciar();
        G.persistir = false;
        G.jornada = 0;
        G.leer_textos(eng::files::res("data/textos.json"));
        registrar_acciones();
        arbol_ = std::make_unique<eng::SceneTree>();
        arbol_->set_one_step_per_frame(true);
        eng::Input::get().set_tree(arbol_.get());
    }
    void TearDown() override {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        arbol_.reset();
        G.reiniciar();
        componentes::reemplazar(respaldo_);
        eng::files::set_resource_root(raiz_antes_);
    }

    void abrir(int sala) {
        G.sala = sala;
        nivel_ = arbol_->root()->add_child(std::make_unique<Nivel>());
        sonda_ = arbol_->root()->make_child<Sonda>();
        sonda_->j = nivel_->jugador;
        cuadro({});  // the room settles: the hero finds his floor
    }
    Jugador* heroe() const { return nivel_->jugador.get(); }
    void cuadro(const std::vector<std::string>& teclas) {
        eng::Input& in = eng::Input::get();
        for (const char* a : {"izq", "der", "salto", "latigo"}) {
            const bool quiere = std::find(teclas.begin(), teclas.end(), a) != teclas.end();
            if (quiere && !in.is_action_pressed(a)) in.action_press(a);
            if (!quiere && in.is_action_pressed(a)) in.action_release(a);
        }
        arbol_->advance_frame(1.0 / 60);
    }
    Modelo modelo() {
        terreno_.mapa(nivel_->mapa());
        Modelo m;
        m.k = piloto::constantes_del_heroe();
        m.m = &terreno_;
        for (const auto& n : nivel_->capa_objetos->children())
            if (const auto* p = dynamic_cast<const Plataforma*>(n.get()))
                m.plats.push_back({p->_base, p->_t, p->_amplitud, std::max(0.5, p->_periodo), p->vertical});
        return m;
    }
    static std::vector<std::string> teclas(int dir, std::initializer_list<const char*> otras = {}) {
        std::vector<std::string> t(otras.begin(), otras.end());
        if (dir > 0) t.push_back("der");
        if (dir < 0) t.push_back("izq");
        return t;
    }

    // The model's answer for one phase from the hero's state now, and the real hero's steps
    // through it; both end at the phase's end (the landing for a jump or a pull).
    struct Paso {
        Resultado modelo;
        int pasos_modelo = 0;
        int pasos_reales = 0;
        eng::Vec2 real;
        bool herido = false;        // the level hurt him on the step the model says he dies
        eng::Vec2 salida_real, salida_modelo;  // a pull's exit velocity
    };
    Paso fase(const Fase& f) {
        Paso r;
        const Modelo m = modelo();
        Jugador* j = heroe();
        const eng::Vec2 p = j->position, v = j->velocity;
        const size_t desde = sonda_->pos.size();
        const int hp0 = G.hp;
        if (f.tipo == Fase::ANDAR) {
            r.modelo = m.sim(p, v, f.dir, f.pasos * m.dt, false);
        } else if (f.tipo == Fase::SALTAR) {
            eng::Vec2 vs{v.x, static_cast<float>(m.k.V_SALTO)};
            if (const int pl = m.plat_bajo(p); pl >= 0) vs += m.vel_plat(pl, 0);
            r.modelo = m.sim(p, vs, f.dir, 2.0, true);
        } else {
            const auto anillo = j->argolla_objetivo();
            EXPECT_TRUE(anillo.has_value());
            if (!anillo) return r;
            const auto [a, sale] = m.llegada(p, *anillo);
            r.salida_modelo = sale;
            // The hook and the travel: the steps until the pull lets go.
            const double largo = (*anillo - (p - eng::Vec2{0, 30})).length();
            const int viaje = static_cast<int>(std::ceil((largo - Modelo::JALON_LLEGADA) / (Modelo::JALON_VEL * m.dt) - 1e-9));
            const int gancho = 2;  // the press step and one more hold still; the third moves
            r.modelo = m.sim(a, sale, f.dir, 2.5, true, (gancho + viaje) * m.dt);
        }
        r.pasos_modelo = static_cast<int>(std::lround(r.modelo.t / m.dt));
        // The real hero, the same keys.
        const int tope = f.tipo == Fase::ANDAR ? f.pasos : 200;
        bool en_aire = false, solto = false;
        for (int i = 0; i < tope; ++i) {
            if (f.tipo == Fase::ANDAR) cuadro(teclas(f.dir));
            else if (f.tipo == Fase::SALTAR) cuadro(teclas(f.dir, {"salto"}));
            else cuadro(teclas(f.dir, {i == 0 ? "latigo" : ""}));
            const size_t k = sonda_->pos.size() - 1;
            if (f.tipo == Fase::JALAR && !solto && i > 0 && sonda_->modo[k] == "normal" && sonda_->modo[k - 1] == "jalon") {
                solto = true;
                r.salida_real = sonda_->vel[k];
            }
            if (!sonda_->suelo[k]) en_aire = true;
            r.pasos_reales = i + 1;
            r.real = sonda_->pos[k];
            if (f.tipo != Fase::ANDAR && en_aire && sonda_->suelo[k]) break;
            if (!r.modelo.ok && i + 1 == r.pasos_modelo) {
                cuadro({});  // the level's look at him in that step shows in the next
                r.herido = sonda_->hp.back() < hp0;
                break;
            }
        }
        (void)desde;
        return r;
    }

    std::map<std::string, FabricaComponente> respaldo_;
    std::string raiz_antes_;
    std::unique_ptr<eng::SceneTree> arbol_;
    Nivel* nivel_ = nullptr;
    Sonda* sonda_ = nullptr;
    piloto::TerrenoMapa terreno_;
};

TEST_F(ModeloContraHeroe, LasMismasTeclasLlevanAlMismoSitio) {
    struct Caso {
        const char* nombre;
        int sala;
        std::vector<Fase> fases;
        std::vector<bool> sanas;  // per phase: the model says he lives
        eng::Vec2 plat_en{-1, -1};  // start standing on the room's platform, offset from its top
    } casos[] = {
        {"muro", 0, {{Fase::ANDAR, 1, 90}}, {true}},
        {"cornisa a las púas", 1, {{Fase::ANDAR, 1, 120}}, {false}},
        {"vacío", 2, {{Fase::ANDAR, 1, 150}}, {false}},
        {"hoyo: caída, pared y salto corto", 3,
         {{Fase::ANDAR, 1, 100}, {Fase::ANDAR, 1, 180}, {Fase::SALTAR, 1}}, {true, true, true}},
        {"hueco de 2", 4, {{Fase::ANDAR, 1, 62}, {Fase::SALTAR, 1}}, {true, true}},
        {"hueco de 3", 5, {{Fase::ANDAR, 1, 70}, {Fase::SALTAR, 1}}, {true, true}},
        {"plataforma que va y viene", 6, {{Fase::ANDAR, 0, 40}, {Fase::SALTAR, 1}}, {true, true}, {0, 0}},
        {"plataforma que sube y baja", 7, {{Fase::ANDAR, 0, 20}, {Fase::SALTAR, 1}}, {true, true}, {0, 0}},
        {"plataforma que baja: salto corto contra la pared", 7, {{Fase::ANDAR, 0, 50}, {Fase::SALTAR, 1}},
         {true, false}, {0, 0}},
        {"argolla", 8, {{Fase::JALAR, 1}}, {true}},
        {"techo y esquina", 9, {{Fase::ANDAR, 1, 38}, {Fase::SALTAR, 1}}, {true, true}},
        {"salto hacia atrás", 4, {{Fase::ANDAR, 1, 20}, {Fase::SALTAR, -1}}, {true, true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        abrir(c.sala);
        if (c.plat_en.x >= 0) {
            const Modelo m = modelo();
            ASSERT_FALSE(m.plats.empty());
            const eng::Vec2 top = m.pos_plat(0, 0) - eng::Vec2{0, static_cast<float>(Modelo::PLAT_ALTO)};
            heroe()->position = top + c.plat_en;
            heroe()->velocity = {};
            cuadro({});
        }
        for (size_t i = 0; i < c.fases.size(); ++i) {
            SCOPED_TRACE("fase " + std::to_string(i));
            const Paso r = fase(c.fases[i]);
            EXPECT_EQ(r.modelo.ok, c.sanas[i]) << "model " << r.modelo.x << "," << r.modelo.y << " on step "
                                                << r.pasos_modelo << "; hero " << r.real.x << "," << r.real.y
                                                << " on step " << r.pasos_reales;
            if (r.modelo.ok) {
                EXPECT_NEAR(r.real.x, r.modelo.x, 2.0);
                EXPECT_NEAR(r.real.y, r.modelo.y, 2.0);
                EXPECT_NEAR(r.pasos_reales, r.pasos_modelo, 1);
            } else {
                EXPECT_TRUE(r.herido) << "the model says he dies on step " << r.pasos_modelo;
                EXPECT_NEAR(r.real.x, r.modelo.x, 2.0);
                EXPECT_NEAR(r.real.y, r.modelo.y, 2.0);
            }
            if (c.fases[i].tipo == Fase::JALAR) {
                EXPECT_NEAR(r.salida_real.x, r.salida_modelo.x, 1.0);
                EXPECT_NEAR(r.salida_real.y, r.salida_modelo.y, 1.0);
            }
        }
    }
}

}  // namespace
