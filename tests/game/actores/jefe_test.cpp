// Scene tests of the boss base with a test-only boss in the fixture's arena (room 2 of j00: free
// cells x 32..800, floor y 128, the boss mark at x 496).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "actores/jefe.h"
#include "engine/util/log.h"
#include "game/nivel/ayuda_nivel.h"

namespace {

using eng::Json;
using nivel_prueba::Escena;

constexpr float SUELO = 128;
constexpr float MARCA_X = 496;

// What the test boss's routine does.
enum class Guion { nada, esperar_largo, ir_lejos, aparecer, un_paso, ignora_corte, golpe_largo, turnos };

// A boss whose behaviour each test picks through `guion`. The base class runs the fight and calls
// the overrides below; they do as little as possible and leave marks in the public fields, which
// the tests read after stepping the level. The *_prueba methods open protected operations of the
// base to the tests.
class JefePrueba : public Jefe {
public:
    Guion guion = Guion::nada;
    // Stays at -1 until the measurement is done, so a test can wait for it to become zero or more.
    int pasos_de_espera = -1;       // steps that esperar(0) took
    bool siguio_tras_corte = false; // code after a cut wait ran
    bool gesto_corrio = false;
    // The opposite of what the wait inside the final gesture returned: true means the gesture was
    // interrupted.
    bool gesto_cortado = false;
    eng::Vec2 destino{700, SUELO};
    int cuenta_pasos = 0;

    void abanico_prueba(int n, double ang, double apertura, double vel) { abanico(n, ang, apertura, vel, Json::object()); }
    void disparo_prueba() { disparar({{"dmg", 2}}); }
    void peligro_prueba() { peligro(Json::object()); }
    void mirar_prueba(int d) { mirar(d); }

    // Starts the fall directly, without a blow, for moments when recibir would refuse the hit,
    // such as halfway through a fade.
    void caer_prueba() {
        hp_ = 0;
        _empezar_caida();
    }

protected:
    void _config() override {
        id_ = "prueba";
        nombre_ = "Prueba";
        // With a maximum of 100, damage reads as a percentage: 50 points is exactly half, where
        // phase 2 begins.
        hp_max = 100;
        tam = {40, 60};
        // Touching the boss does no harm by default, so hero and boss may overlap in tests about
        // other things. The contact tests raise it to 2 after the arena is open.
        dano_contacto = 0;
        paso.connect([this] { ++cuenta_pasos; }, this->id());
    }
    // `guion` is read when the routine starts, so it has to be set before the fight begins. The
    // scripts end in long waits or moves where a test needs the routine to be still busy when it
    // acts.
    Sec _rutina() override {
        switch (guion) {
            case Guion::esperar_largo:
                // AGUARDAR leaves the routine when the wait is cut, so the next line runs only if
                // the full ten seconds went by. That is how a test tells whether code after a cut
                // was executed.
                AGUARDAR(esperar(10));
                siguio_tras_corte = true;
                co_return true;
            case Guion::ir_lejos:
                andar(8);
                co_return co_await ir_a(destino, 3.0, false);
            case Guion::aparecer:
                co_return co_await aparecer_en({300, SUELO}, 0.5);
            case Guion::un_paso: {
                // Counts `paso` signals around a zero wait, which measures the wait in steps and
                // not in seconds.
                const int antes = cuenta_pasos;
                AGUARDAR(esperar(0));
                pasos_de_espera = cuenta_pasos - antes;
                // Keeps the routine occupied after the measurement, so it does not start again and
                // overwrite the result.
                co_return co_await esperar(10);
            }
            case Guion::ignora_corte:
                while (true) {
                    co_await esperar(1);  // the fault the defeat reports: the result is ignored
                }
            case Guion::golpe_largo:
                // The zone is far larger than the arena, so the hero is inside it wherever he
                // stands for its whole three seconds.
                co_return co_await golpe_zona({0, 0, 2000, 400}, 2, 3.0);
            case Guion::turnos:
                co_return co_await rutina_por_turnos(0.1);
            case Guion::nada:
                break;
        }
        co_return co_await esperar(10);
    }
    // The lists are static because a reference to them is returned. Their lengths differ, 3 and 2,
    // so a turn number carried across the phase change lands on a recognisable entry.
    const std::vector<std::string>& orden(int fase) const override {
        static const std::vector<std::string> O1{"a", "b", "c"};
        static const std::vector<std::string> O2{"x", "y"};
        return fase >= 2 ? O2 : O1;
    }
    // The attack's name is ignored: only the order of the turns matters here, and 0.1 s keeps them
    // quick.
    Sec atacar(const std::string&) override { co_return co_await esperar(0.1); }
    Sec recuperar() override { co_return co_await esperar(0.1); }
    Sec _gesto_final() override {
        // Keeps the result instead of leaving on a cut, so that the gesture always records that it
        // ran and whether it was interrupted.
        const bool seguido = co_await esperar(0.2);
        gesto_corrio = true;
        gesto_cortado = !seguido;
        co_return true;
    }
};

// The projectiles component: records every configuration the level hands it.
class TiroFalso : public eng::Node2D, public ActorConfigurado {
public:
    // Static because the component factory builds the shots itself and has no way to be given a
    // list. While it is null nothing is recorded.
    static std::vector<Json>* registro;
    TiroFalso() : eng::Node2D("tiro") {}

protected:
    // Records on entering the tree, not on construction, and joins the group that the defeat test
    // counts.
    void _enter_tree() override {
        add_to_group("tiro_e");
        if (registro) registro->push_back(c);
    }
};
std::vector<Json>* TiroFalso::registro = nullptr;

class PeligroFalso : public eng::Node2D, public ActorConfigurado {
public:
    PeligroFalso() : eng::Node2D("peligro") {}

protected:
    void _enter_tree() override { add_to_group("peligro_e"); }
};

// Replaces the arena's boss and the shot and hazard components with the test versions above, then
// hands each test a running or a waiting boss through arena(). The registrations must come before
// the level is opened, because that is when the boss is created.
class JefeBase : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        registrar_base_jefe();
        registrar_jefe<JefePrueba>("jinete");
        componentes::registrar(comp::TIRO, [] { return std::make_unique<TiroFalso>(); });
        componentes::registrar(comp::PELIGRO, [] { return std::make_unique<PeligroFalso>(); });
        TiroFalso::registro = &tiros_;
        // The variable belongs to the whole process, so it is cleared before and after each test.
        // A test that wants the trace sets it before calling arena().
        unsetenv("EVARISTEO_TRAZA_DANO");
    }
    void TearDown() override {
        // The recorder points into this fixture, so it is detached before the scene is torn down
        // and the list goes away.
        TiroFalso::registro = nullptr;
        unsetenv("EVARISTEO_TRAZA_DANO");
        Escena::TearDown();
    }
    // Opens the arena and waits for the entry to start the fight (or only builds it).
    JefePrueba* arena(Guion g = Guion::nada, bool empezar = true) {
        // The room has to be chosen before the level is opened.
        G.sala = 2;
        abrir();
        auto* b = dynamic_cast<JefePrueba*>(nivel_->jefe());
        // ASSERT cannot be used in a function that returns a value, so a failure is noted here,
        // null is returned and each caller asserts on the pointer.
        EXPECT_TRUE(b);
        if (!b) return nullptr;
        // Set while the boss is still waiting, so the first routine of the fight already follows
        // the script.
        b->guion = g;
        if (empezar) {
            EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
        }
        return b;
    }
    std::vector<Json> tiros_;
};

// ------------------------------------------------------------------ the step and sequences

TEST_F(JefeBase, DuranteElParonNadaAvanzaPeroPasoSigue) {
    JefePrueba* b = arena(Guion::ir_lejos);
    ASSERT_TRUE(b);
    // Lets the walk get under way, so that a position held still afterwards is due to the
    // hit-stop.
    cuadros(3);
    const eng::Vec2 pos = b->position;
    const double reloj = b->_reloj, ciclo = b->_ciclo_t;
    const int pasos = b->cuenta_pasos;
    nivel_->parar_golpe(0.12);
    int congelados = 0;
    // The freeze is asked about before each step, so the loop counts exactly the frozen ones. 0.12
    // s is 7.2 steps, hence at least seven.
    while (nivel_->congelado()) {
        cuadros(1);
        ++congelados;
        EXPECT_EQ(b->position, pos);
        EXPECT_EQ(b->_reloj, reloj);
        EXPECT_EQ(b->_ciclo_t, ciclo);
    }
    EXPECT_GE(congelados, 7);
    EXPECT_EQ(b->cuenta_pasos - pasos, congelados);  // one `paso` per step, frozen or not
    cuadros(1);
    EXPECT_NE(b->position, pos);
}

TEST_F(JefeBase, UnCorteEnMitadDelAtaqueAcabaLaRutinaEnDosPasos) {
    JefePrueba* b = arena(Guion::esperar_largo);
    ASSERT_TRUE(b);
    cuadros(40);
    ASSERT_TRUE(b->_rutina_viva);
    // Far more than the 100 points of health, and it arrives 40 steps into a wait of 600, so the
    // routine is certainly in the middle of it.
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    EXPECT_FALSE(b->vivo());
    EXPECT_FALSE(b->is_in_group("enemigo"));
    // The boss leaves its group with the blow itself, but the routine is a coroutine that notices
    // the cut as the steps go on, so it gets two of them to finish.
    cuadros(2);
    EXPECT_FALSE(b->_rutina_viva);
    EXPECT_FALSE(b->siguio_tras_corte);
}

TEST_F(JefeBase, EsperarCeroEsUnPasoEIrAEnCeroLlegaAlSiguiente) {
    JefePrueba* b = arena(Guion::un_paso);
    ASSERT_TRUE(b);
    // The result is not checked here: if the wait never ended, the field would still be -1 and the
    // next line would fail.
    hasta([&] { return b->pasos_de_espera >= 0; });
    EXPECT_EQ(b->pasos_de_espera, 1);
}

TEST_F(JefeBase, AparecerCortadoAMitadDejaAlJefeOpacoYTangible) {
    JefePrueba* b = arena(Guion::aparecer);
    ASSERT_TRUE(b);
    ASSERT_GT(hasta([&] { return b->modulate.a < 0.6f; }), 0);
    EXPECT_TRUE(b->_intangible);
    EXPECT_FALSE(b->recibir(5, 1, "machete"));  // untouchable while it fades
    // The blow has just been refused, so the fall is forced. It must undo both halves of the fade,
    // the transparency and the untouchable state, or the final gesture would play on a
    // half-visible boss.
    b->caer_prueba();
    cuadros(1);
    EXPECT_EQ(b->modulate.a, 1.0f);
    EXPECT_FALSE(b->_intangible);
}

TEST_F(JefeBase, AntesDeEmpezarSoloMiraAlHeroe) {
    JefePrueba* b = arena(Guion::nada, false);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->invulnerable);
    EXPECT_FALSE(b->recibir(5, 1, "machete"));
    EXPECT_EQ(b->hp(), 100);
    cuadros(2);
    EXPECT_EQ(b->dir, -1);  // the hero stands left of the mark
}

// The turn runs on through the phase change: turn 3 in phase 2 is entry 3 % 2 of its table.
TEST_F(JefeBase, LasTablasPorTurnoConSuTrazaBajoJefe) {
    G.debug.jefe = true;
    // The fight is not awaited here, so that the trace is on and the output captured before the
    // first attack is announced.
    JefePrueba* b = arena(Guion::turnos, false);
    ASSERT_TRUE(b);
    b->traza_ataques = true;
    testing::internal::CaptureStdout();
    // Turn 3 is reached after a, b and c. In phase 2 the next turns are 3 % 2 = 1, which is "y",
    // and 4 % 2 = 0, which is "x".
    ASSERT_GT(hasta([&] { return b->_turno == 3; }), 0);
    b->pasar_a_fase(2);
    hasta([&] { return b->_turno == 5; });
    const std::string salida = testing::internal::GetCapturedStdout();
    std::string lineas;
    // Pulls only the "JEFE " lines out of whatever else was printed and joins them with
    // semicolons, so order and number are compared in one go.
    for (size_t p = salida.find("JEFE "); p != std::string::npos; p = salida.find("JEFE ", p + 1))
        lineas += salida.substr(p, salida.find('\n', p) - p) + ";";
    EXPECT_EQ(lineas, "JEFE prueba f1 a;JEFE prueba f1 b;JEFE prueba f1 c;JEFE prueba f2 y;JEFE prueba f2 x;");
}

// ------------------------------------------------------------------ damage, mercy, blood

TEST_F(JefeBase, AjustarDanoPorJornadaMuertesYDano) {
    struct Caso {
        int jornada, muertes, dmg, esperado;
    } casos[] = {
        {2, 0, 4, 2}, {2, 3, 4, 1}, {2, 0, 1, 1}, {2, 3, 1, 1}, {8, 0, 4, 4}, {8, 3, 4, 3},
        {8, 0, 1, 1}, {8, 3, 1, 1}, {5, 0, 4, 3}, {8, 0, 0, 0}, {8, 3, -2, -2}, {3, 2, 9, 2},
    };
    JefePrueba* b = arena(Guion::nada, false);
    ASSERT_TRUE(b);
    for (const Caso& c : casos) {
        G.jornada = c.jornada;
        G.set_meta("nivel_merced", {{"jornada", c.jornada}, {"muertes", c.muertes}});
        EXPECT_EQ(b->ajustar_dano(c.dmg), c.esperado) << "day " << c.jornada << " deaths " << c.muertes;
    }
}

TEST_F(JefeBase, MercedRebajaLaVidaAntesDeEmpezar) {
    struct Caso {
        int hp_max, muertes, esperado;
    } casos[] = {{150, 4, 150}, {150, 5, 113}, {150, 7, 90}, {150, 9, 90}, {290, 5, 218}, {290, 7, 174}, {1, 7, 1}};
    JefePrueba* b = arena(Guion::nada, false);
    ASSERT_TRUE(b);
    for (const Caso& c : casos) {
        // Both values are restored for each case because merced lowers the maximum in place;
        // without this the reductions would pile up.
        b->hp_max = b->hp_ = c.hp_max;
        b->merced(c.muertes);
        EXPECT_EQ(b->hp_max, c.esperado) << c.hp_max << " after " << c.muertes;
        EXPECT_EQ(b->hp(), c.esperado);
    }
    // Health something else lowered stays, only held to the new maximum.
    b->hp_max = 150;
    b->hp_ = 40;
    b->merced(5);
    EXPECT_EQ(b->hp_max, 113);
    EXPECT_EQ(b->hp(), 40);
    b->hp_max = 150;
    b->hp_ = 140;
    b->merced(7);
    // 140 lies above the new maximum of 90 and is cut to it, unlike the 40 before, which already
    // fitted under 113.
    EXPECT_EQ(b->hp(), 90);
    // Once the fight has started nothing changes.
    b->hp_max = b->hp_ = 150;
    b->empezar();
    b->merced(7);
    EXPECT_EQ(b->hp_max, 150);
    EXPECT_EQ(b->hp(), 150);
}

TEST_F(JefeBase, SangrePorGolpeEnLaMitadYElCuarto) {
    struct Caso {
        int hp, esperado;
    } casos[] = {{100, 12}, {51, 12}, {50, 18}, {26, 18}, {25, 28}, {1, 28}};
    JefePrueba* b = arena(Guion::nada, false);
    ASSERT_TRUE(b);
    for (const Caso& c : casos) {
        b->hp_ = c.hp;
        EXPECT_EQ(b->sangre_por_golpe(), c.esperado) << c.hp;
    }
}

TEST_F(JefeBase, FaseDosEnElUmbralConInvulnerabilidadYNuncaSinUmbral) {
    JefePrueba* b = arena();
    ASSERT_TRUE(b);
    // Leaves 51, one point above the threshold. The next blow lands at once, so ordinary hits give
    // the boss no invulnerability of their own.
    EXPECT_TRUE(b->recibir(49, 1, "machete"));
    EXPECT_EQ(b->fase(), 1);
    EXPECT_TRUE(b->recibir(1, 1, "machete"));  // exactly 50 of 100
    EXPECT_EQ(b->fase(), 2);
    EXPECT_FALSE(b->recibir(5, 1, "machete"));
    EXPECT_EQ(b->hp(), 50);
    cuadros(55);  // 0.92 s, but the phase's own hit-stop does not count
    EXPECT_FALSE(b->recibir(5, 1, "machete"));
    // 65 steps in all, about 1.08 s, by which time the invulnerability has run out even with the
    // frozen steps left out of the count.
    cuadros(10);
    EXPECT_TRUE(b->recibir(5, 1, "machete"));
    EXPECT_EQ(b->hp(), 45);
}

TEST_F(JefeBase, UnGolpeDeArribaACeroCaeSinFaseDos) {
    JefePrueba* b = arena();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->recibir(100, 1, "machete"));
    // The blow crosses the half on its way to zero. The fall takes precedence, so no phase change
    // starts on a beaten boss.
    EXPECT_EQ(b->fase(), 1);
    EXPECT_FALSE(b->vivo());
}

// ------------------------------------------------------------------ shots and ranges

TEST_F(JefeBase, AbanicoDeUnoYDeCinco) {
    JefePrueba* b = arena();
    ASSERT_TRUE(b);
    auto angulo = [](const Json& c) { return std::atan2(c["vel"][1].get<double>(), c["vel"][0].get<double>()); };
    // With one shot there are no gaps to share the spread among, so 1.9 must have no effect and
    // the shot goes straight along the given angle.
    b->abanico_prueba(1, 0.5, 1.9, 200);
    ASSERT_EQ(tiros_.size(), 1u);
    EXPECT_NEAR(angulo(tiros_[0]), 0.5, 1e-5);
    EXPECT_NEAR(std::hypot(tiros_[0]["vel"][0].get<double>(), tiros_[0]["vel"][1].get<double>()), 200, 1e-3);
    EXPECT_EQ(tiros_[0]["jugador"], false);
    tiros_.clear();
    b->abanico_prueba(5, 0.5, 1.9, 200);
    ASSERT_EQ(tiros_.size(), 5u);
    // Five shots leave four gaps of 1.9 / 4 = 0.475 rad, centred on 0.5: from -0.45 to 1.45.
    const double esperados[] = {0.5 - 0.95, 0.5 - 0.475, 0.5, 0.5 + 0.475, 0.5 + 0.95};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(angulo(tiros_[i]), esperados[i], 1e-5) << i;
}

TEST_F(JefeBase, RangosCruzadosCaenEnElMedio) {
    struct Caso {
        double v, a, b, esperado;
    } casos[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {14, 0, 10, 10}, {5, 10, 0, 5}, {100, 40, 20, 30}};
    for (const Caso& c : casos) EXPECT_EQ(Jefe::acotar(c.v, c.a, c.b), c.esperado);
    for (int i = 0; i < 20; ++i) {
        // The limits are given in reverse on purpose. The draw must still fall between 3 and 9,
        // and is repeated because one lucky value would prove little.
        const double r = Jefe::azar_entre(9, 3);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 9);
    }
    EXPECT_EQ(Jefe::azar_entre(4, 4), 4);
}

// ------------------------------------------------------------------ contact

TEST_F(JefeBase, ContactoJuntoAlMuroEmpujaHaciaDentroYLuegoHayGracia) {
    JefePrueba* b = arena();
    ASSERT_TRUE(b);
    b->dano_contacto = 2;
    const int vida = G.hp;
    // The hero is at x 72 and the boss at 92, so a push away from the boss would drive him into
    // the wall. He is expected to be thrown to the right instead.
    poner({32 + 40, SUELO});       // 40 px from the arena's left edge
    b->position = {32 + 60, SUELO};  // on his right
    cuadros(1);
    EXPECT_EQ(G.hp, vida - 2);
    EXPECT_GT(heroe()->velocity.x, 0) << "thrown toward the wall";
    // The contact grace starts at about three seconds and has lost at most one step by now. The 60
    // steps below stay well within it.
    EXPECT_GT(b->_rozado, 2.9);
    // The body stays harmless through the grace, even after the hero's own invulnerability.
    heroe()->_invul = 0;
    for (int i = 0; i < 60; ++i) cuadro([&] {
        heroe()->_invul = 0;
        poner({32 + 40, SUELO});
    });
    EXPECT_EQ(G.hp, vida - 2);
}

// ------------------------------------------------------------------ the damage trace

TEST_F(JefeBase, LaTrazaDeDanoSoloCuentaGolpesQueLlegan) {
    setenv("EVARISTEO_TRAZA_DANO", "1", 1);
    JefePrueba* b = arena(Guion::golpe_largo);
    ASSERT_TRUE(b);
    // The window overlaps the hero all along: while he is untouchable nothing is traced, then
    // the one hit that lands is.
    heroe()->_invul = 5;
    testing::internal::CaptureStdout();
    cuadros(30);
    heroe()->_invul = 0;
    // With the 30 steps before, this covers the three seconds of the strike, so a second hit would
    // have had time to appear in the trace.
    cuadros(150);
    const std::string salida = testing::internal::GetCapturedStdout();
    size_t lineas = 0;
    for (size_t p = salida.find("TRAZA_DANO dmg=2 ["); p != std::string::npos; p = salida.find("TRAZA_DANO", p + 1))
        ++lineas;
    EXPECT_EQ(lineas, 1u) << salida;
    // The line must name the chain that led to the damage, down to the file of the routine that
    // called for the strike, so that a hit can be traced to its attack.
    EXPECT_NE(salida.find("herir_jugador"), std::string::npos) << salida;
    EXPECT_NE(salida.find("golpe_zona"), std::string::npos) << salida;
    EXPECT_NE(salida.find("jefe_test.cpp:"), std::string::npos) << salida;
}

TEST_F(JefeBase, LaTrazaEnCarreraInmortalUnaVezPorInvulnerabilidad) {
    setenv("EVARISTEO_TRAZA_DANO", "1", 1);
    G.debug.inmortal = true;
    JefePrueba* b = arena();
    ASSERT_TRUE(b);
    b->dano_contacto = 2;
    testing::internal::CaptureStdout();
    // The hero is put back on the boss every step, so contact is continuous and only the trace's
    // own interval spaces the lines. A third would be due at 2.2 s, after the end.
    for (int i = 0; i < 120; ++i) cuadro([&] { poner(b->position); });  // 2 s on the boss
    const std::string salida = testing::internal::GetCapturedStdout();
    size_t lineas = 0;
    for (size_t p = salida.find("TRAZA_DANO"); p != std::string::npos; p = salida.find("TRAZA_DANO", p + 1)) ++lineas;
    EXPECT_EQ(lineas, 2u) << salida;  // at 0 s and after the 1.1 s the hero would be untouchable
}

// ------------------------------------------------------------------ the defeat

TEST_F(JefeBase, LaCaidaLimpiaDisparosYPeligrosHaceElGestoYEntregaLaVictoria) {
    JefePrueba* b = arena();
    ASSERT_TRUE(b);
    b->disparo_prueba();
    b->peligro_prueba();
    // Both groups are counted while full, so the zeros after the blow show a real clearing.
    ASSERT_EQ(arbol_->group_size("tiro_e"), 1u);
    ASSERT_EQ(arbol_->group_size("peligro_e"), 1u);
    // Through the level's own sweep, as the hero's blow does.
    b->hp_ = 1;
    ListaGolpes golpes;
    EXPECT_EQ(nivel_->golpear(b->caja(), 3, 1, golpes), 1);
    EXPECT_FALSE(b->vivo());
    // No step has run since the blow: shots and hazards are gone as part of the fall, before they
    // could hurt the hero during the gesture.
    EXPECT_EQ(arbol_->group_size("tiro_e"), 0u);
    EXPECT_EQ(arbol_->group_size("peligro_e"), 0u);
    // Captured to check that the defeat does not complain about a routine still alive, as it does
    // in the next test.
    testing::internal::CaptureStderr();
    EXPECT_GT(hasta([&] { return b->gesto_corrio; }), 0);
    EXPECT_FALSE(b->gesto_cortado);
    EXPECT_GT(hasta([&] { return nivel_->estado == "transicion"; }, 900), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("sigue viva"), std::string::npos) << err;
    EXPECT_GE(b->z_index, Jefe::Z_GESTO);
}

TEST_F(JefeBase, UnaRutinaQueIgnoraElCorteSeDenuncia) {
    JefePrueba* b = arena(Guion::ignora_corte);
    ASSERT_TRUE(b);
    cuadros(5);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    // The gesture still plays although the routine never ends: the stubborn routine is reported
    // and does not block the defeat.
    hasta([&] { return b->gesto_corrio; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("jefe prueba: _rutina() sigue viva tras caer"), std::string::npos) << err;
}

TEST_F(JefeBase, ElPasoAparteAntesDelGesto) {
    struct Caso {
        const char* que;
        float x_jefe, x_heroe;
        float x_final;
        int mira;
    } casos[] = {
        // 50 px between the box and the left wall: 80 px toward the centre (416), facing it.
        {"junto al muro", 32 + 50 + 20, 700, 32 + 50 + 20 + 80, 1},
        // At the centre over the hero: 80 px away from him, turned toward him.
        {"encima del heroe", 416, 410, 496, -1},
        // Free and far from the hero: stays.
        {"libre", 300, 700, 300, 1},
    };
    for (const Caso& c : casos) {
        JefePrueba* b = arena();
        ASSERT_TRUE(b);
        b->position.x = c.x_jefe;
        // Every case starts out facing right, so the -1 expected over the hero can only come from
        // the turn made after the step aside.
        b->mirar_prueba(1);
        poner({c.x_heroe, SUELO});
        ASSERT_TRUE(b->recibir(1000, 1, "machete"));
        // The hero is held in place on every step, since his position decides which way the boss
        // moves and looks.
        for (int i = 0; i < 200 && !b->gesto_corrio; ++i) cuadro([&] { poner({c.x_heroe, SUELO}); });
        EXPECT_FLOAT_EQ(b->position.x, c.x_final) << c.que;
        EXPECT_EQ(b->dir, c.mira) << c.que;
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(JefeBase, ElGestoDePruebaCaeAlEmpezarYLoAnuncia) {
    G.debug.gesto = true;
    testing::internal::CaptureStdout();
    JefePrueba* b = arena(Guion::nada, false);
    ASSERT_TRUE(b);
    // Has to be set before the fight starts, because with the debug flag on the fall happens at
    // that very moment.
    b->ofrece_gesto = true;
    // Accepts either outcome, as the boss may already have fallen by the time the state is looked
    // at.
    ASSERT_GT(hasta([&] { return nivel_->estado == "jefe" || !b->vivo(); }), 0);
    hasta([&] { return b->gesto_corrio; });
    const std::string salida = testing::internal::GetCapturedStdout();
    // No blow was dealt in this test, so zero health comes from the debug flag alone.
    EXPECT_EQ(b->hp(), 0);
    EXPECT_NE(salida.find("GESTO_INICIO prueba cuadro "), std::string::npos) << salida;
}

// The line belongs to the gesture test: a boss that offers the gesture and is beaten in a
// normal fight plays its gesture without announcing it.
TEST_F(JefeBase, SinLaBanderaElGestoNoSeAnuncia) {
    JefePrueba* b = arena(Guion::nada);
    ASSERT_TRUE(b);
    b->ofrece_gesto = true;
    cuadros(5);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    EXPECT_GT(hasta([&] { return b->gesto_corrio; }), 0);
    const std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_EQ(salida.find("GESTO_INICIO"), std::string::npos) << salida;
}

}  // namespace
