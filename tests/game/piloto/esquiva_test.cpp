// The automatic player's dodging, in a real level with the real hero standing on a flat floor:
// the boss's measured speed, the boss dodge for each kind of boss situation (charges, leaps,
// telegraphed blows), the urgency that lets the boss dodge run, the Devil's breath and charge
// shadow, and the general dodge (hazard areas, the bull, ground waves, projectiles, divers).
//
// The player runs under "--piloto_morir": its tick keeps the model and the level in step but
// presses nothing, so only the call a test makes presses anything. Bosses stand outside the
// tree, so nothing of their fight runs: the test sets the members the player reads.
#include "ayuda_piloto.h"

#include "actores/jefe.h"
#include "actores/jefes/carreton.h"
#include "actores/jefes/diablo.h"
#include "actores/jefes/enano.h"
#include "actores/jefes/hachador.h"
#include "actores/jefes/jinete.h"
#include "actores/jefes/juanmachete.h"
#include "actores/jefes/sayona.h"
#include "actores/jefes/toro.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
#include "actores/objetos/peligro.h"
#include "actores/objetos/tiro.h"

namespace {

using piloto_prueba::Escena;
using Teclas = std::vector<std::string>;

constexpr float SUELO = 192;  // the floor's top in both rooms
constexpr float X = 400;      // the hero's feet

class PilotoEsquiva : public Escena {
protected:
    std::string raiz() const override { return std::string(EVA_TEST_DIR) + "/fixtures/piloto_esquiva"; }

    // Room 0 is a flat floor, room 1 the same with a ring at (240, 80).
    Jugador* abrir(int sala, std::vector<std::string> extra = {}) {
        con_nivel();
        con(comp::OBJETOS, [] { return std::make_unique<Objetos>(); });
        con(comp::TIRO, [] { return std::make_unique<Tiro>(); });
        con(comp::PELIGRO, [] { return std::make_unique<Peligro>(); });
        std::vector<std::string> args{"--piloto",       "--jornada=0", "--sala=" + std::to_string(sala),
                                      "--piloto_hasta=nada", "--piloto_morir", "--inmortal"};
        args.insert(args.end(), extra.begin(), extra.end());
        arrancar(args);
        j_ = nivel()->jugador.get();
        cuadros(2);
        plantar(X);
        return j_;
    }
    // The hero standing still at x on the floor, his dash ready.
    void plantar(float x) {
        j_->position = {x, SUELO};
        j_->velocity = {};
        cuadros(3);
        j_->_quite_recarga = 0;
        ASSERT_TRUE(j_->en_suelo());
    }
    // A boss of class T outside the tree: its feet at (x, y), its box w x h.
    template <class T>
    T* jefe(const char* id, float x, eng::Vec2 tam, float y = SUELO) {
        auto b = std::make_unique<T>();
        b->id_ = id;
        b->tam = tam;
        b->flota = false;
        b->position = {x, y};
        b->suelo_y = SUELO;
        b->arena = {32, 0, 1216, SUELO};
        T* p = b.get();
        jefes_.push_back(std::move(b));
        return p;
    }
    // The boss as the level's boss, with the level in its boss state.
    void en_pelea(const eng::Node2D* b) {
        nivel()->jefe_nodo = b;
        nivel()->estado = "jefe";
        piloto()->_en_jefe = true;
    }
    Piloto* p() const { return piloto(); }

    Jugador* j_ = nullptr;
    std::vector<std::unique_ptr<eng::Node2D>> jefes_;
    void TearDown() override {
        if (nivel()) nivel()->jefe_nodo.reset();
        jefes_.clear();
        Escena::TearDown();
    }
};

// ------------------------------------------------------------------ the speed measure

TEST_F(PilotoEsquiva, LaVelocidadDelJefeSeSuavizaYUnSaltoLaAnula) {
    abrir(0);
    Jinete* b = jefe<Jinete>("jinete", 700, {60, 90});
    nivel()->jefe_nodo = b;
    const double dt = 1.0 / 60;
    p()->_medir_jefe(nivel(), dt);  // first sight: the place only
    EXPECT_EQ(p()->_jefe_vx, 0.0);
    b->position.x -= 5;  // 300 px/s
    p()->_medir_jefe(nivel(), dt);
    EXPECT_NEAR(p()->_jefe_vx, -150, 0.5);
    b->position.x -= 5;
    p()->_medir_jefe(nivel(), dt);
    EXPECT_NEAR(p()->_jefe_vx, -225, 0.5);
    b->position.x += 41;  // a teleport
    p()->_medir_jefe(nivel(), dt);
    EXPECT_EQ(p()->_jefe_vx, 0.0);
    b->position.x += 5;
    p()->_medir_jefe(nivel(), dt);
    EXPECT_NEAR(p()->_jefe_vx, 150, 0.5);
    // A step of no time, then another boss: both start over.
    p()->_medir_jefe(nivel(), 0.0);
    EXPECT_EQ(p()->_jefe_vx, 0.0);
    EXPECT_FALSE(std::isfinite(p()->_jefe_x0));
    Sayona* otro = jefe<Sayona>("sayona", 600, {40, 90});
    nivel()->jefe_nodo = b;
    p()->_medir_jefe(nivel(), dt);
    nivel()->jefe_nodo = otro;
    p()->_medir_jefe(nivel(), dt);
    EXPECT_EQ(p()->_jefe_vx, 0.0);
    EXPECT_EQ(p()->_jefe_id, otro->id());
    // A credited hit pays the hit a ring dodge owed.
    p()->_debe_golpe = true;
    p()->_medir_jefe(nivel(), dt);
    EXPECT_TRUE(p()->_debe_golpe);
    ++p()->aciertos["latigo"];
    p()->_medir_jefe(nivel(), dt);
    EXPECT_FALSE(p()->_debe_golpe);
}

// ------------------------------------------------------------------ the boss dodge

// Ground bosses beside the hero (at x 400), by kind, distance, speed, telegraph and dash:
// the dodge's answer and what it presses.
TEST_F(PilotoEsquiva, ElJefeSeEsquivaSegunLoQueHace) {
    enum Tipo { JINETE, SAYONA, MACHETE, HACHADOR, ENANO_GRANDE, ENANO_CHICO };
    struct Caso {
        const char* que;
        Tipo tipo;
        float dx;        // boss box centre minus the hero's x
        double vx;       // measured speed
        bool embiste;    // the rider's charge flag
        double aviso;    // _aviso_t
        bool quite;      // dash ready
        float alto;      // box bottom above the feet
        std::optional<int> dir;
        Teclas teclas;
        const char* hito;  // the milestone printed, or empty
    } casos[] = {
        {"carga a 60 px: quite a través", JINETE, 60, -300, true, 0, true, 0, 0, {"quite", "der"}, "PILOTO quite_jefe dx=60"},
        {"carga por la izquierda", JINETE, -80, 300, true, 0, true, 0, 0, {"quite", "izq"}, "PILOTO quite_jefe dx=80"},
        {"carga que se aleja", JINETE, 60, 300, true, 0, true, 0, 0, {}, ""},
        {"carga a 35 px: muy cerca para el quite", JINETE, 35, -300, true, 0, true, 0, 0, {}, ""},
        {"carga a 100 px sin quite: salto", JINETE, 100, -300, true, 0, false, 0, 0, {"salto"}, ""},
        {"carga a 140 px sin quite ni argolla", JINETE, 140, -300, true, 0, false, 0, 0, {}, ""},
        {"carga en alto: no es carga", JINETE, 60, -300, true, 0, true, 70, std::nullopt, {}, ""},
        {"sin bandera, a 300 px/s: carga", SAYONA, 60, -300, false, 0, true, 0, 0, {"quite", "der"},
         "PILOTO quite_jefe dx=60"},
        {"sin bandera, a 200 px/s: nada", SAYONA, 60, -200, false, 0, true, 0, std::nullopt, {}, ""},
        {"Juan Machete corriendo no carga", MACHETE, 60, -300, false, 0, true, 0, std::nullopt, {}, ""},
        {"golpe de Juan Machete a 0.1 s: quite", MACHETE, 80, 0, false, 0.1, true, 0, 0, {"quite", "der"},
         "PILOTO quite_jefe dx=80 golpe"},
        {"golpe de Juan Machete a 0.3 s: espera", MACHETE, 80, 0, false, 0.3, true, 0, 0, {}, ""},
        {"aviso encima, 0.25 s: se aparta", HACHADOR, 50, 0, false, 0.25, true, 0, -1, {}, ""},
        {"aviso encima, 0.1 s: quite hacia él", HACHADOR, 50, 0, false, 0.1, true, 0, 0, {"quite", "der"},
         "PILOTO quite_jefe dx=50 golpe"},
        {"aviso a 40 px de hueco, 0.25 s: quite lejos", HACHADOR, -77, 0, false, 0.25, true, 0, 0, {"quite", "der"},
         "PILOTO quite_jefe dx=77 golpe"},
        {"aviso sin quite: se aparta", HACHADOR, -77, 0, false, 0.1, false, 0, 1, {}, ""},
        {"aviso a 140 px: fuera del hueco", HACHADOR, 140, 0, false, 0.2, true, 0, -1, {}, ""},
        {"aviso lejos", HACHADOR, 160, 0, false, 0.2, true, 0, 0, {}, ""},
        {"enano grande a punto: salto", ENANO_GRANDE, 200, 0, false, 0.1, true, 0, 0, {"salto"}, ""},
        {"enano grande con tiempo", ENANO_GRANDE, 200, 0, false, 0.3, true, 0, 0, {}, ""},
        {"enano chico pegado: se aparta", ENANO_CHICO, 40, 0, false, 0.3, true, 0, -1, {}, ""},
        {"enano chico lejos", ENANO_CHICO, 90, 0, false, 0.3, true, 0, 0, {}, ""},
        {"quieto, sin aviso: nada que esquivar", HACHADOR, 60, 0, false, 0, true, 0, std::nullopt, {}, ""},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        plantar(X);
        if (!c.quite) j_->_quite_recarga = 0.5;
        const float x = X + c.dx, y = SUELO - c.alto;
        Jefe* b = nullptr;
        switch (c.tipo) {
            case JINETE: {
                Jinete* r = jefe<Jinete>("jinete", x, {60, 90}, y);
                r->_embistiendo = c.embiste;
                b = r;
                break;
            }
            case SAYONA: b = jefe<Sayona>("sayona", x, {40, 90}, y); break;
            case MACHETE: b = jefe<JuanMachete>("juanmachete", x, {40, 80}, y); break;
            case HACHADOR: b = jefe<Hachador>("hachador", x, {60, 90}, y); break;
            case ENANO_GRANDE: b = jefe<Enano>("enano", x, {60, 120}, y); break;
            case ENANO_CHICO: b = jefe<Enano>("enano", x, {30, 50}, y); break;
        }
        b->_aviso_t = c.aviso;
        p()->_jefe_vx = c.vx;
        p()->_debe_golpe = false;
        p()->_doble_pend = false;
        tomar();
        piloto::Deseo d;
        EXPECT_EQ(p()->_esquivar_jefe(nivel(), j_, b, d), c.dir);
        EXPECT_EQ(d.lista(), c.teclas);
        const auto hitos = con_prefijo("PILOTO quite_jefe");
        if (*c.hito) {
            EXPECT_EQ(hitos, std::vector<std::string>{c.hito});
        } else {
            EXPECT_TRUE(hitos.empty());
        }
    }
}

// A dash through a charge sends the hero the boss's way for the physics pass and rests the
// general dodge; a jump over a charge leaves a double jump pending, away from his motion,
// only with the ability.
TEST_F(PilotoEsquiva, ElQuiteYElSaltoDeUnaCarga) {
    abrir(0);
    Jinete* b = jefe<Jinete>("jinete", X + 70, {60, 90});
    b->_embistiendo = true;
    p()->_jefe_vx = -300;
    piloto::Deseo d;
    p()->_esquivar_jefe(nivel(), j_, b, d);
    EXPECT_EQ(p()->_dir_quite, 1);
    EXPECT_DOUBLE_EQ(p()->_esquive_t, 0.6);
    EXPECT_EQ(p()->usos["quite"], 1);
    for (bool doble : {false, true}) {
        SCOPED_TRACE(doble ? "con doble" : "sin doble");
        G.debug.todo = doble;
        plantar(X);
        j_->_quite_recarga = 0.5;
        b->position.x = X + 100;
        p()->_doble_pend = false;
        piloto::Deseo s;
        p()->_esquivar_jefe(nivel(), j_, b, s);
        EXPECT_EQ(s.lista(), Teclas{"salto"});
        EXPECT_EQ(p()->_doble_pend, doble);
        if (doble) {
            EXPECT_EQ(p()->_doble_dir, 1);  // against the boss's leftward run: over him
        }
    }
}

// A charge from 200 px with a ring 160 px behind the hero: a pull toward the ring, the plan
// "esquiva" away from the charge with its hop at 0.35 s, and a hit owed; while it is owed a
// charge in dash range is dashed though the ring is there, and one farther off gets no pull.
TEST_F(PilotoEsquiva, UnaCargaLejanaSeEsquivaPorLaArgolla) {
    abrir(1);
    const float x = 380;
    plantar(x);
    Jinete* b = jefe<Jinete>("jinete", x + 200, {60, 90});
    b->_embistiendo = true;
    p()->_jefe_vx = -300;
    piloto::Deseo d;
    EXPECT_EQ(p()->_esquivar_jefe(nivel(), j_, b, d), 0);
    EXPECT_TRUE(d.tiene("latigo"));
    EXPECT_TRUE(d.tiene("izq"));
    EXPECT_EQ(p()->_plan, "esquiva");
    EXPECT_EQ(p()->_plan_dir, 1);
    EXPECT_DOUBLE_EQ(p()->_plan_brinco, 0.35);
    EXPECT_TRUE(p()->_debe_golpe);
    EXPECT_EQ(con_prefijo("PILOTO jalon "), std::vector<std::string>{"PILOTO jalon x=240 y=80 por=embestida"});
    // Owed a hit: the next charge in dash range is dashed.
    p()->t += 1;
    b->position.x = x + 80;
    piloto::Deseo q;
    p()->_esquivar_jefe(nivel(), j_, b, q);
    EXPECT_TRUE(q.tiene("quite"));
    // Owed a hit and the dash ready: a far charge is not pulled from.
    b->position.x = x + 200;
    piloto::Deseo n;
    p()->_esquivar_jefe(nivel(), j_, b, n);
    EXPECT_FALSE(n.tiene("latigo"));
    // The dash reloading: the ring again. A boss that arrives too soon leaves it unused.
    j_->_quite_recarga = 0.5;
    piloto::Deseo r;
    p()->_esquivar_jefe(nivel(), j_, b, r);
    EXPECT_TRUE(r.tiene("latigo"));
    p()->t += 1;
    p()->_jefe_vx = -900;
    piloto::Deseo tarde;
    p()->_esquivar_jefe(nivel(), j_, b, tarde);
    EXPECT_FALSE(tarde.tiene("latigo"));
}

// The ring must be reached before the boss: at 300 px/s he takes (200 - 37) / 300 s to come,
// time enough; a charge at 900 px/s leftward comes too soon, as its speed counts whichever way
// he runs. Rings near the boss, or on his side, are not used.
TEST_F(PilotoEsquiva, LaArgollaSeUsaSoloSiSeLlegaAntesQueElJefe) {
    abrir(1);
    const float x = 380;
    plantar(x);
    EXPECT_TRUE(p()->_argolla_esquiva(nivel(), j_, x + 200, 163.0 / 300, 90).has_value());
    EXPECT_FALSE(p()->_argolla_esquiva(nivel(), j_, x + 200, 163.0 / 900, 90).has_value());
    EXPECT_FALSE(p()->_argolla_esquiva(nivel(), j_, 250, 2.0, 90).has_value());  // within 70 px of him
    EXPECT_FALSE(p()->_argolla_esquiva(nivel(), j_, 100, 2.0, 90).has_value());  // on his side
    Jinete* b = jefe<Jinete>("jinete", x + 200, {60, 90});
    b->_embistiendo = true;
    p()->_jefe_vx = -900;
    piloto::Deseo d;
    p()->_esquivar_jefe(nivel(), j_, b, d);
    EXPECT_FALSE(d.tiene("latigo"));
}

// A leaping boss in the air answers before anything else: away while he comes, back toward
// him near the arena's end, the dwarf dashed under.
TEST_F(PilotoEsquiva, UnJefeEnElAireSeHuye) {
    struct Caso {
        const char* que;
        bool enano;
        float dx;   // boss x minus the hero's x
        double vx;
        float arena_der;
        std::optional<int> dir;
        bool quite;
    } casos[] = {
        {"viene a 100 px", false, -100, 200, 1248, 1, false},
        {"se aleja a 100 px", false, -100, -200, 1248, 0, false},
        {"se aleja pero a 60 px", false, -60, -200, 1248, 1, false},
        {"lejos", false, -160, 200, 1248, 0, false},
        {"sin sitio detrás", false, -100, 200, X + 60, -1, false},
        {"el enano viene a 50 px: quite por debajo", true, -50, 200, 1248, 0, true},
        {"el enano viene a 100 px", true, -100, 200, 1248, 1, false},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        plantar(X);
        Jefe* b = c.enano ? static_cast<Jefe*>(jefe<Enano>("enano", X + c.dx, {40, 50}, SUELO - 40))
                          : jefe<Hachador>("hachador", X + c.dx, {60, 90}, SUELO - 40);
        b->arena = {32, 0, c.arena_der - 32, SUELO};
        p()->_jefe_vx = c.vx;
        piloto::Deseo d;
        EXPECT_EQ(p()->_esquivar_jefe(nivel(), j_, b, d), c.dir);
        EXPECT_EQ(d.tiene("quite"), c.quite);
        EXPECT_TRUE(p()->_jefe_urge(j_, b) || std::fabs(c.dx) >= 150);
    }
    // A leaper not of the leaping kind (the rider) in the air is no leap.
    Jinete* r = jefe<Jinete>("jinete", X - 100, {60, 90}, SUELO - 40);
    piloto::Deseo d;
    EXPECT_EQ(p()->_esquivar_jefe(nivel(), j_, r, d), std::nullopt);
}

TEST_F(PilotoEsquiva, LaUrgenciaDelJefe) {
    struct Caso {
        const char* que;
        float dx, alto;
        bool embiste;
        double vx, aviso;
        bool urge;
    } casos[] = {
        {"carga que viene a 250 px", 250, 0, true, -300, 0, true},
        {"carga que se va", 250, 0, true, 300, 0, false},
        {"carga a 320 px", 320, 0, true, -300, 0, false},
        {"aviso a 140 px", 140, 0, false, 0, 0.2, true},
        {"aviso a 160 px", 160, 0, false, 0, 0.2, false},
        {"carga en alto", 100, 60, true, -300, 0.2, false},
        {"quieto", 60, 0, false, 0, 0, false},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Jinete* b = jefe<Jinete>("jinete", X + c.dx, {60, 90}, SUELO - c.alto);
        b->_embistiendo = c.embiste;
        b->_aviso_t = c.aviso;
        p()->_jefe_vx = c.vx;
        EXPECT_EQ(p()->_jefe_urge(j_, b), c.urge);
    }
}

// The double jump of a dodge waits for the rise to slow below 90 px/s and goes away from the
// charge; on the floor it keeps the jump only just after the press.
TEST_F(PilotoEsquiva, ElDobleSaltoDeLaEsquiva) {
    abrir(0, {"--todo"});
    Piloto* q = p();
    q->_doble_pend = true;
    q->_doble_dir = -1;
    q->_salto_t = q->t;
    piloto::Deseo suelo;
    EXPECT_TRUE(q->_doble_salto_esquiva(j_, suelo));
    EXPECT_EQ(suelo.lista(), Teclas{"salto"});
    q->t += 0.2;
    piloto::Deseo tarde;
    EXPECT_FALSE(q->_doble_salto_esquiva(j_, tarde));
    EXPECT_FALSE(q->_doble_pend);
    // In the air, rising fast: the jump held.
    q->_doble_pend = true;
    j_->position.y = SUELO - 60;
    j_->velocity = {0, -200};
    cuadros(1);
    ASSERT_FALSE(j_->en_suelo());
    j_->velocity = {0, -200};
    piloto::Deseo sube;
    EXPECT_TRUE(q->_doble_salto_esquiva(j_, sube));
    EXPECT_EQ(sube.lista(), (Teclas{"izq", "salto"}));
    // Slower, the jump still held from the last step: released first.
    j_->velocity = {0, -50};
    q->_pulsadas["salto"] = true;
    piloto::Deseo suelta;
    EXPECT_TRUE(q->_doble_salto_esquiva(j_, suelta));
    EXPECT_EQ(suelta.lista(), Teclas{"izq"});
    q->_pulsadas["salto"] = false;
    piloto::Deseo doble;
    EXPECT_TRUE(q->_doble_salto_esquiva(j_, doble));
    EXPECT_EQ(doble.lista(), (Teclas{"izq", "salto"}));
    EXPECT_FALSE(q->_doble_pend);
    EXPECT_EQ(q->usos["doble"], 1);
    EXPECT_TRUE(dijo("PILOTO doble esquiva"));
}

// ------------------------------------------------------------------ the Devil

TEST_F(PilotoEsquiva, ElAlientoDelDiabloSeSaltaACasiNoventaPixeles) {
    abrir(0);
    Diablo* b = jefe<Diablo>("diablo", 900, {90, 140});
    b->arena = {32, 0, 720, SUELO};  // the front crosses 704 px in 2.4 s
    en_pelea(b);
    b->aliento_dir = -1;  // sweeping left, toward the hero
    struct Caso {
        float delante;  // px the front still has to come
        bool actua;
        Teclas teclas;
    } casos[] = {{100, true, {}}, {92, true, {}}, {91, true, {"salto", "der"}}, {10, true, {"salto", "der"}},
                 {-30, true, {"salto", "der"}}, {-41, false, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.delante);
        plantar(X);
        p()->_salto_t = -10;
        b->aliento_x = X - c.delante * b->aliento_dir;
        piloto::Deseo d;
        EXPECT_EQ(p()->_aliento(nivel(), j_, d), c.actua);
        EXPECT_EQ(d.lista(), c.teclas);
    }
    // In a wider arena the front runs faster (1200 px in 2.4 s): at 100 px it is time to jump.
    plantar(X);
    p()->_salto_t = -10;
    b->arena = {32, 0, 1216, SUELO};
    b->aliento_x = X + 100;
    piloto::Deseo ancha;
    EXPECT_TRUE(p()->_aliento(nivel(), j_, ancha));
    EXPECT_EQ(ancha.lista(), (Teclas{"salto", "der"}));
    // Just after the jump: held, against the sweep, until the front is 60 px past.
    plantar(X);
    p()->_salto_t = p()->t;
    b->aliento_x = X - 50;
    piloto::Deseo d;
    EXPECT_TRUE(p()->_aliento(nivel(), j_, d));
    EXPECT_EQ(d.lista(), (Teclas{"salto", "der"}));
    b->aliento_x = X - 61;
    piloto::Deseo pasado;
    EXPECT_TRUE(p()->_aliento(nivel(), j_, pasado));
    EXPECT_TRUE(pasado.vacio());
    // No sweep, or another boss: nothing.
    b->aliento_dir = 0;
    piloto::Deseo nada;
    EXPECT_FALSE(p()->_aliento(nivel(), j_, nada));
}

// The shadow where the Devil's charge lands is left toward its nearer end, or across it away
// from the side he comes from; never into the arena's wall.
TEST_F(PilotoEsquiva, LaSombraDeLaEmbestidaSeDeja) {
    struct Caso {
        const char* que;
        float sombra_x;  // left edge of a 90 px shadow
        float diablo_x;
        float arena_izq;
        int dir;  // 0: no dodge
    } casos[] = {
        {"más cerca del borde derecho", X - 60, X + 15, 32, 1},
        {"más cerca del borde izquierdo", X - 30, X + 15, 32, -1},
        {"viene desde la izquierda: a la derecha", X - 30, X - 200, 32, 1},
        {"viene desde la derecha: a la izquierda", X - 60, X + 300, 32, -1},
        {"la pared a la izquierda: a la derecha", X - 30, X + 15, X - 60, 1},
        {"fuera de la sombra", X + 40, X + 85, 32, 0},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        plantar(X);
        Diablo* b = jefe<Diablo>("diablo", c.diablo_x, {90, 140}, SUELO - 150);
        b->arena = {c.arena_izq, 0, 1248 - c.arena_izq, SUELO};
        en_pelea(b);
        p()->_sombra_hasta = -10;
        eng::Node2D* s = nivel()->peligro({{"rect", {c.sombra_x, SUELO - 14, 90, 14}}, {"aviso", 0.65}, {"dura", 0.0},
                                           {"dmg", 0}, {"dibujo", "sombra"}});
        ASSERT_TRUE(s);
        piloto::Deseo d;
        EXPECT_EQ(p()->_sombra_embestida(nivel(), j_, d), c.dir != 0);
        EXPECT_EQ(d.lista(), c.dir > 0 ? Teclas{"der"} : c.dir < 0 ? Teclas{"izq"} : Teclas{});
        s->queue_free();
        cuadros(1);
    }
    // The first form's small shadow is not his charge's.
    plantar(X);
    p()->_sombra_hasta = -10;
    nivel()->peligro({{"rect", {X - 22, SUELO - 10, 44, 10}}, {"aviso", 0.5}, {"dura", 0.0}, {"dmg", 0}});
    piloto::Deseo d;
    EXPECT_FALSE(p()->_sombra_embestida(nivel(), j_, d));
}

// ------------------------------------------------------------------ the general dodge

// Hazard areas over the hero: a column walked out of to its nearer side (or the other side
// against the arena's wall), a wide strip jumped when low and short or pulled out of by a
// ring, nothing before 0.3 s of its strike.
TEST_F(PilotoEsquiva, LasZonasDePeligroSeDejanOSeSaltan) {
    struct Caso {
        const char* que;
        int sala;
        bool pelea;
        eng::Rect2 rect;
        double aviso, dura;
        float arena_der;
        bool actua;
        Teclas teclas;
        const char* jalon;
    } casos[] = {
        {"columna: a la derecha, más cerca", 0, false, {X - 20, 0, 30, SUELO}, 0.5, 0.4, 1248, true, {"der"}, ""},
        {"columna: a la izquierda, más cerca", 0, false, {X - 10, 0, 30, SUELO}, 0.5, 0.4, 1248, true, {"izq"}, ""},
        {"columna contra la pared de la arena", 0, true, {X - 20, 0, 30, SUELO}, 0.5, 0.4, X + 30, true, {"izq"}, ""},
        {"franja baja y corta en pelea: salto", 1, true, {X - 300, SUELO - 30, 600, 30}, 0.2, 0.3, 1248, true,
         {"salto"}, ""},
        {"franja alta en pelea: argolla", 1, true, {X - 300, SUELO - 80, 600, 80}, 0.2, 0.6, 1248, true,
         {"izq", "arriba", "latigo"}, "PILOTO jalon x=240 y=80 por=franja"},
        {"franja fuera de pelea: salto", 1, false, {X - 300, SUELO - 80, 600, 80}, 0.2, 0.6, 1248, true, {"salto"}, ""},
        {"franja con tiempo", 0, false, {X - 300, SUELO - 30, 600, 30}, 0.5, 0.3, 1248, false, {}, ""},
        {"lejos del héroe", 0, false, {X + 30, 0, 30, SUELO}, 0.5, 0.4, 1248, false, {}, ""},
        {"ya apagada", 0, false, {X - 20, 0, 30, SUELO}, -0.5, 0.4, 1248, false, {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TearDown();
        SetUp();
        abrir(c.sala);
        if (c.sala == 1) plantar(380);  // the ring within reach
        tomar();
        if (c.pelea) {
            Sayona* b = jefe<Sayona>("sayona", 1100, {40, 90});
            b->arena = {32, 0, c.arena_der - 32, SUELO};
            en_pelea(b);
        }
        // A hazard that already ran past its warning is made with a negative one.
        ASSERT_TRUE(nivel()->peligro({{"rect", {c.rect.pos.x, c.rect.pos.y, c.rect.size.x, c.rect.size.y}},
                                      {"aviso", std::max(0.0, c.aviso)},
                                      {"dura", c.dura},
                                      {"dmg", 2}}));
        if (c.aviso < 0)
            for (eng::Node* n : arbol_->get_nodes_in_group("peligro_e")) dynamic_cast<Peligro*>(n)->_t = -c.aviso + c.dura;
        piloto::Deseo d;
        EXPECT_EQ(p()->_pilares(nivel(), j_, d), c.actua);
        EXPECT_EQ(d.lista(), c.teclas);
        EXPECT_EQ(con_prefijo("PILOTO jalon "), *c.jalon ? std::vector<std::string>{c.jalon} : std::vector<std::string>{});
    }
}

// Leaving a column with the boss on the way out: dashed through, or jumped over a short boss.
TEST_F(PilotoEsquiva, ConElJefeEnLaSalidaDeLaColumnaSePasaPorEncimaODebajo) {
    abrir(0);
    for (bool quite : {true, false}) {
        SCOPED_TRACE(quite ? "quite" : "salto");
        plantar(X);
        if (!quite) j_->_quite_recarga = 0.5;
        Enano* b = jefe<Enano>("enano", X + 30, {30, 50});
        en_pelea(b);
        eng::Node2D* h = nivel()->peligro({{"rect", {X - 20, 0, 30, SUELO}}, {"aviso", 0.5}, {"dura", 0.4}, {"dmg", 2}});
        piloto::Deseo d;
        EXPECT_TRUE(p()->_pilares(nivel(), j_, d));
        EXPECT_EQ(d.lista(), quite ? (Teclas{"quite", "der"}) : (Teclas{"salto", "der"}));
        h->queue_free();
        cuadros(1);
    }
}

TEST_F(PilotoEsquiva, ElToroSeAtraviesaSeSaltaOSeEvitaPorArgolla) {
    struct Caso {
        const char* que;
        int sala;
        float hueco;  // px between the bull's front and the hero's body
        bool quite, actua;
        Teclas teclas;
        const char* hito;
    } casos[] = {
        {"a 60 px con quite", 0, 60, true, true, {"quite", "der"}, "PILOTO quite_jefe toro gap=60"},
        {"a 75 px sin quite: salto", 0, 75, false, true, {"salto"}, ""},
        {"a 100 px sin quite, con argolla", 1, 100, false, true, {"izq", "arriba", "latigo"}, ""},
        {"a 100 px sin quite ni argolla", 0, 100, false, false, {}, ""},
        {"a 100 px con quite: espera", 0, 100, true, false, {}, ""},
        {"a 130 px", 0, 130, false, false, {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TearDown();
        SetUp();
        abrir(c.sala);
        const float x = c.sala == 1 ? 380 : X;
        plantar(x);
        if (!c.quite) j_->_quite_recarga = 0.5;
        JuanMachete* b = jefe<JuanMachete>("juanmachete", 1100, {40, 80});
        en_pelea(b);
        auto toro = std::make_unique<Toro>();
        toro->_estado = "carga";
        toro->dir = -1;  // from the right
        toro->position = {x + 7 + c.hueco + Toro::TAM.x / 2, SUELO};
        b->_toro = toro.get();
        piloto::Deseo d;
        EXPECT_EQ(p()->_toro(nivel(), j_, d), c.actua);
        EXPECT_EQ(d.lista(), c.teclas);
        if (*c.hito) {
            EXPECT_TRUE(dijo(c.hito));
        }
        b->_toro.reset();
    }
}

// A wave rolling along the floor is jumped when it arrives within 0.24 s; the jump is held
// while one is near.
TEST_F(PilotoEsquiva, LaOndaDeSueloSeSalta) {
    struct Caso {
        const char* que;
        float dx, y;  // the wave's centre from the hero's feet
        double vx;
        bool salta;
    } casos[] = {
        {"llega en 0.2 s", 71, -8, -300, true},
        {"llega en 0.3 s", 101, -8, -300, false},
        {"se aleja", 71, -8, 300, false},
        {"alta", 71, -70, -300, false},
        {"lenta", 30, -8, -100, false},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        plantar(X);
        eng::Node2D* o = nivel()->disparar(
            {{"pos", {X + c.dx, SUELO + c.y}}, {"vel", {c.vx, 0}}, {"radio", 8}, {"dibujo", "onda"}, {"suelo", false}});
        ASSERT_TRUE(o);
        piloto::Deseo d;
        EXPECT_EQ(p()->_onda_de_suelo(j_, d), c.salta);
        EXPECT_EQ(d.tiene("salto"), c.salta);
        o->queue_free();
        cuadros(1);
    }
}

// Projectiles: a breakable one overhead struck upward, one ahead struck by the machete or the
// whip, a threat dashed through (or away when it is on him) or jumped; the rest of the dodge
// holds the next one off; a diving enemy over him is a threat too.
TEST_F(PilotoEsquiva, LosTirosSeRompenOSeEsquivan) {
    struct Caso {
        const char* que;
        eng::Vec2 rel;  // the shot from the hero's centre (24 px above the feet)
        eng::Vec2 vel;
        bool rompible, quite;
        Teclas teclas;
    } casos[] = {
        {"rompible encima: tajo arriba", {10, -40}, {0, 60}, true, true, {"ataque", "arriba"}},
        {"rompible delante cerca: machete", {40, 0}, {-100, 0}, true, true, {"ataque", "der"}},
        {"rompible delante lejos: látigo", {90, 0}, {-100, 0}, true, true, {"latigo", "der"}},
        {"amenaza que llega: quite a través", {40, -40}, {-200, 200}, false, true, {"quite", "der"}},
        {"amenaza encima: quite lejos", {-10, 5}, {0, 0}, false, true, {"quite", "der"}},
        {"amenaza sin quite: salto", {40, -40}, {-200, 200}, false, false, {"salto"}},
        {"tiro raso: es una onda, se salta", {60, 0}, {-300, 0}, false, true, {"salto"}},
        {"pasa de largo", {60, -40}, {-300, 0}, false, true, {}},
        {"demasiado lejos", {200, 0}, {-300, 0}, false, true, {}},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        plantar(X);
        if (!c.quite) j_->_quite_recarga = 0.5;
        p()->_esquive_t = 0;
        const eng::Vec2 pos = eng::Vec2{X, SUELO - 24} + c.rel;
        eng::Node2D* s = nivel()->disparar({{"pos", {pos.x, pos.y}},
                                            {"vel", {c.vel.x, c.vel.y}},
                                            {"rompible", c.rompible},
                                            {"dibujo", "hueso"},
                                            {"suelo", false}});
        ASSERT_TRUE(s);
        piloto::Deseo d;
        EXPECT_EQ(p()->_esquivar(nivel(), j_, d), !c.teclas.empty());
        EXPECT_EQ(d.lista(), c.teclas);
        s->queue_free();
        cuadros(1);
    }
    // While the dodge rests a threat is left alone.
    plantar(X);
    p()->_esquive_t = 0.3;
    eng::Node2D* s =
        nivel()->disparar({{"pos", {X + 40, SUELO - 64}}, {"vel", {-200, 200}}, {"suelo", false}});
    piloto::Deseo d;
    EXPECT_FALSE(p()->_esquivar(nivel(), j_, d));
    s->queue_free();
    cuadros(1);
}

TEST_F(PilotoEsquiva, UnEnemigoEnPicadaSobreElHeroeSeEsquiva) {
    struct Caso {
        const char* que;
        std::string estado;
        float dx, alto;  // its box centre from the hero, its box bottom above his feet
        bool esquiva;
    } casos[] = {
        {"en picada encima", "picada", 20, 60, true},
        {"en picada a un lado", "picada", 60, 60, false},
        {"en picada muy alto", "picada", 0, 120, false},
        {"volando encima", "vuela", 0, 60, false},
    };
    abrir(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        plantar(X);
        p()->_esquive_t = 0;
        auto e = std::make_unique<piloto_prueba::EnemigoQuieto>();
        e->vuela_ = true;
        e->tam = {20, 20};
        e->position = {X + c.dx, SUELO - c.alto - 10};
        auto* n = nivel()->capa_actores->add_child(std::move(e));
        n->estado_ = c.estado;
        piloto::Deseo d;
        EXPECT_EQ(p()->_esquivar(nivel(), j_, d), c.esquiva);
        if (c.esquiva) {
            EXPECT_EQ(d.lista(), (Teclas{"quite", "izq"}));  // within 30 px: away from it
        }
        n->queue_free();
        cuadros(1);
    }
}

}  // namespace
