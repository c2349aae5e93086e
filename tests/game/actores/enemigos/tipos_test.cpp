// Each enemy type's state machine at its main timings, on the fixture rooms, with one step of
// slack where sums of 1/60 s meet a threshold.
#include <gtest/gtest.h>

#include <cmath>

#include "actores/enemigos/aire.h"
#include "actores/enemigos/lanzadores.h"
#include "actores/enemigos/suelo.h"
#include "game/actores/enemigos/ayuda_enemigos.h"

namespace {

using eng::Json;
using enemigos_prueba::EscenaEnemigos;
using enemigos_prueba::SUELO;
using enemigos_prueba::SUELO_BAJO;
using enemigos_prueba::TECHO;

// Steps the scene frame by frame and notes on which step something changed, counting from the
// call. The timing tests therefore open a room, create an enemy, wait with hasta_estado until its
// warning starts and only then begin to count, so each expected number is a delay in steps of 1/60
// s.
class Tipos : public EscenaEnemigos {
protected:
    // Steps (from now) at which the enemy enters `estado`, over n frames.
    std::vector<int> entradas(const Enemigo* e, const std::string& estado, int n) {
        std::vector<int> r;
        // The state at the call is the starting point: an enemy already in `estado` is not
        // recorded until it has left and come back. A state entered and left inside a single step
        // goes unseen.
        std::string antes = e->estado_;
        for (int i = 1; i <= n; ++i) {
            cuadros(1);
            if (e->estado_ == estado && antes != estado) r.push_back(i);
            antes = e->estado_;
        }
        return r;
    }
    // Steps at which a shot was fired, over n frames.
    std::vector<int> disparos(int n) {
        std::vector<int> r;
        // Compares sizes step by step, so several shots fired in the same step give one entry.
        size_t antes = tiros_.size();
        for (int i = 1; i <= n; ++i) {
            cuadros(1);
            if (tiros_.size() > antes) r.push_back(i);
            antes = tiros_.size();
        }
        return r;
    }
};

TEST(TiposEnemigo, AvisosSinInstancia) {
    struct C {
        const char* tipo;
        std::optional<double> aviso;
    };
    // An empty optional has two sources here: "nadie" is no enemy type, while the cadaver is a
    // real one that has no warning time to report.
    const C casos[] = {{"esqueleto", 0.35}, {"perro", 0.35},     {"caiman", 0.4},  {"cadaver", std::nullopt},
                       {"culebra", 0.5},    {"anima", 0.4},      {"murcielago", 0.35}, {"luzmala", 0.5},
                       {"zamuro", 0.35},    {"lanzahuesos", 0.4}, {"diablito", 0.45}, {"nadie", std::nullopt}};
    for (const C& c : casos) EXPECT_EQ(aviso_de(c.tipo), c.aviso) << c.tipo;
}

TEST_F(Tipos, EsqueletoTajosCadaUnoYDiez) {
    abrir_sala();
    auto* e = crear<Esqueleto>("esqueleto", {105, SUELO});
    ASSERT_TRUE(e);
    const int aviso = hasta_estado(e, "aviso", 30);
    ASSERT_GT(aviso, 0);
    // Counting starts on the step the warning began. 200 steps leave ample room for the first
    // slash at 21 and the second at 21 + 66 = 87.
    const std::vector<int> tajos = entradas(e, "tajo", 200);
    ASSERT_GE(tajos.size(), 2u);
    EXPECT_NEAR(tajos[0], 21, 1) << "0.35 s of warning";
    EXPECT_NEAR(tajos[1] - tajos[0], 66, 1) << "1.1 s between slashes";
}

TEST_F(Tipos, EsqueletoConEsperasDelTutorial) {
    abrir_sala();
    // The first wait is added to the normal warning: 2.0 + 0.35 = 2.35 s, or 141 steps. The second
    // slash comes 150 steps later, at 291, so the window of 330 holds both.
    auto* e = crear<Esqueleto>("esqueleto", {105, SUELO}, {{"espera_primer_golpe", 2.0}, {"entre_golpes", 2.5}});
    ASSERT_GT(hasta_estado(e, "aviso", 30), 0);
    const std::vector<int> tajos = entradas(e, "tajo", 330);
    ASSERT_GE(tajos.size(), 2u);
    EXPECT_NEAR(tajos[0], 141, 1) << "2.35 s after the warning starts";
    EXPECT_NEAR(tajos[1] - tajos[0], 150, 1) << "2.5 s apart";
}

TEST_F(Tipos, EsqueletoGolpeadoEnElAvisoPierdeElTajo) {
    abrir_sala();
    auto* e = crear<Esqueleto>("esqueleto", {105, SUELO});
    ASSERT_GT(hasta_estado(e, "aviso", 30), 0);
    e->peso = 0;  // no stun, so the recovery alone is timed
    ASSERT_TRUE(e->recibir(1, 0, "machete"));
    EXPECT_EQ(e->estado_, "recupera");
    // The hit cancels the slash before it is counted, so the enemy does not come out of the
    // recovery as if it had already struck.
    EXPECT_EQ(e->tajos, 0);
    // The expected 49 steps are 27 of recovery (0.45 s), one in the chase and 21 of warning. A
    // window of 60 ends before a second slash could follow.
    const std::vector<int> tajos = entradas(e, "tajo", 60);
    ASSERT_EQ(tajos.size(), 1u);
    EXPECT_NEAR(tajos[0], 27 + 1 + 21, 1) << "recovery, back to the chase, a whole new warning";
}

TEST_F(Tipos, EsqueletoDeEmboscadaBajaLaCornisa) {
    for (bool sale_ya : {false, true}) {
        abrir_sala();
        // The hero stands on the lower floor to the right, so chasing him means crossing the ledge
        // at x 960, which lies 30 px ahead of the enemy.
        poner({1100, SUELO_BAJO});
        auto* e = crear<Esqueleto>("esqueleto", {930, SUELO}, {{"sale_ya", sale_ya}, {"dir", 1}});
        cuadros(120);
        if (sale_ya) {
            EXPECT_GT(e->position.x, 960) << "walks off toward a hero more than 24 px below";
        } else {
            EXPECT_LT(e->position.x, 960) << "an ordinary one stops at the ledge";
        }
        // queue_free only marks the level, and the step after it lets the removal happen before
        // the next pass opens a new room.
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Tipos, PerroSaltaConSueloYDerrapaSinEl) {
    abrir_sala();
    auto* p = crear<Perro>("perro", {300, SUELO});
    ASSERT_GT(hasta_estado(p, "aviso", 120), 0);
    // 0.35 s of warning is 21 steps. The leap's speed is checked on the very step the state
    // changes, before anything can slow it.
    EXPECT_NEAR(hasta_estado(p, "salta", 60), 21, 1);
    EXPECT_FLOAT_EQ(p->velocity.x, -190);
    nivel_->queue_free();
    cuadros(1);

    // Over the gap: nothing within 34 px below the landing point 100 px ahead.
    abrir_sala(1);
    auto* q = crear<Perro>("perro", {250, 96}, {{"dir", 1}});
    poner({300, 96});
    ASSERT_GT(hasta_estado(q, "aviso", 30), 0);
    // Waits for any state other than the warning instead of for "derrapa", so a wrong leap is
    // caught on the step it happens and shows up by name in the next check.
    const int derrapa = hasta([&] { return q->estado_ != "aviso"; }, 60);
    EXPECT_NEAR(derrapa, 21, 1);
    EXPECT_EQ(q->estado_, "derrapa");
}

TEST_F(Tipos, CaimanAvisaEmbisteYDescansa) {
    abrir_sala();
    auto* c = crear<Caiman>("caiman", {170, SUELO});
    ASSERT_GT(hasta_estado(c, "aviso", 10), 0);
    // Each wait starts where the previous one ended, so every number is the length of one state:
    // 0.4 s of warning is 24 steps, 0.5 s of charge is 30 and 0.8 s of rest is 48.
    EXPECT_NEAR(hasta_estado(c, "embiste", 60), 24, 1);
    EXPECT_NEAR(hasta_estado(c, "descansa", 60), 30, 1);
    EXPECT_NEAR(hasta_estado(c, "repta", 90), 48, 1);
}

TEST_F(Tipos, CadaverEnterradoNoHiereNiSeDejaHerir) {
    abrir_sala();
    auto* c = crear<Cadaver>("cadaver", {600, SUELO});
    cuadros(2);
    EXPECT_EQ(c->estado_, "enterrado");
    EXPECT_FALSE(c->spr->visible);
    EXPECT_FALSE(c->contacto);
    EXPECT_FALSE(c->recibir(2, 1, "machete"));
    // Brings the hero to 100 px from the corpse, which wakes it within five steps.
    poner({500, SUELO});
    ASSERT_GT(hasta_estado(c, "saliendo", 5), 0);
    EXPECT_TRUE(c->avisando);
    // Rising already counts as a warning but still refuses hits; contact damage and vulnerability
    // are both checked again only once it walks.
    EXPECT_FALSE(c->recibir(2, 1, "machete"));
    EXPECT_NEAR(hasta_estado(c, "camina", 60), 42, 1) << "0.7 s rising";
    EXPECT_TRUE(c->contacto);
    // Whatever the rise does to the sprite's scale, walking must begin at full size.
    EXPECT_EQ(c->spr->scale, eng::Vec2(1, 1));
    EXPECT_TRUE(c->recibir(2, 1, "machete"));
}

TEST_F(Tipos, CulebraMuerdeCercaYEscupeLejos) {
    abrir_sala();
    auto* c = crear<Culebra>("culebra", {110, SUELO});
    ASSERT_GT(hasta_estado(c, "aviso", 5), 0);
    EXPECT_NEAR(hasta_estado(c, "muerde", 60), 30, 1);
    EXPECT_TRUE(tiros_.empty());
    // The near snake is queued for removal before the far one is created, so the single shot
    // counted below can only come from the second.
    c->queue_free();

    auto* d = crear<Culebra>("culebra", {190, SUELO});
    ASSERT_GT(hasta_estado(d, "aviso", 5), 0);
    // It takes one step of crawling (35 px/s) before its first slide finds the floor.
    ASSERT_NEAR(d->position.x, 190 - 35.0 / 60, 1e-3);
    EXPECT_NEAR(hasta_estado(d, "escupe", 60), 30, 1);
    ASSERT_EQ(tiros_.size(), 1u);
    const Json& t = tiros_[0];
    EXPECT_EQ(t["dibujo"], "veneno");
    EXPECT_EQ(t["jugador"], false);
    // The shot starts 12 px ahead of the snake, 178 against 190, both less the 0.583 px it
    // crawled.
    EXPECT_NEAR(t["pos"][0].get<double>(), 178 - 35.0 / 60, 1e-3);
    EXPECT_NEAR(t["pos"][1].get<double>(), 309, 1e-3);
    // Horizontal speed is distance over flight time: (110 - 0.583) / 0.9 gives about 121.6 px/s,
    // negative because the shot flies left.
    EXPECT_NEAR(t["vel"][0].get<double>(), -(110 - 35.0 / 60) / 0.9, 1e-3);
    EXPECT_NEAR(t["vel"][1].get<double>(), -78.5, 1e-3);
    EXPECT_EQ(t["grav"], 140);
}

TEST_F(Tipos, CulebraGolpeadaEnElAvisoEspera) {
    abrir_sala();
    auto* c = crear<Culebra>("culebra", {190, SUELO}, {{"peso", 0}});
    // With no weight there is no stun, which would otherwise add to the 30 steps measured below.
    c->peso = 0;
    ASSERT_GT(hasta_estado(c, "aviso", 5), 0);
    ASSERT_TRUE(c->recibir(1, 0, "machete"));
    EXPECT_EQ(c->estado_, "repta");
    EXPECT_NEAR(hasta_estado(c, "aviso", 60), 30, 1) << "0.5 s before it can warn again";
    EXPECT_TRUE(tiros_.empty());
}

TEST_F(Tipos, AnimaGolpeadaQuedaIntocableUnSegundo) {
    abrir_sala();
    auto* a = crear<Anima>("anima", {300, 250});
    cuadros(2);
    ASSERT_TRUE(a->recibir(1, 1, "machete"));
    EXPECT_EQ(a->estado_, "inmune");
    // The blow came with direction 1, so the spirit is thrown right and, as y grows downward,
    // slightly up.
    EXPECT_EQ(a->velocity, eng::Vec2(140, -40));
    EXPECT_EQ(a->aturdido, 0) << "weight 0: no stun";
    EXPECT_FALSE(a->contacto);
    // The two waits bracket the one second of immunity, which is 60 steps: after 58 a hit is still
    // refused, after 61 it lands.
    cuadros(58);
    EXPECT_FALSE(a->recibir(1, 1, "machete"));
    cuadros(3);
    EXPECT_EQ(a->estado_, "acerca");
    EXPECT_TRUE(a->recibir(1, 1, "machete"));
}

TEST_F(Tipos, VoladoresSobreElHeroeNoDanNaN) {
    abrir_sala();
    // Placing the flyers exactly on the hero's centre makes the distance to him zero, the case in
    // which scaling a direction by its length would divide zero by zero.
    const eng::Vec2 c = heroe()->centro();
    auto* a = crear<Anima>("anima", c);
    auto* z = crear<Zamuro>("zamuro", c);
    auto* l = crear<Luzmala>("luzmala", c);
    // They are activated and put into their warnings by hand, so the aim is computed while they
    // still overlap the hero.
    for (Enemigo* e : std::vector<Enemigo*>{a, z, l}) e->activo = true;
    a->cambiar("aviso");
    z->cambiar("aviso");
    l->cambiar("aviso");
    l->timer = 0;
    cuadros(120);
    for (Enemigo* e : std::vector<Enemigo*>{a, z, l}) {
        EXPECT_TRUE(std::isfinite(e->position.x) && std::isfinite(e->position.y)) << e->tipo();
        EXPECT_TRUE(std::isfinite(e->velocity.x) && std::isfinite(e->velocity.y)) << e->tipo();
    }
    // Aimed shots depend on the same distance, so their velocities are checked as well as the
    // bodies.
    for (const Json& t : tiros_)
        for (int i : {0, 1}) EXPECT_TRUE(std::isfinite(t["vel"][i].get<double>()));
}

TEST_F(Tipos, MurcielagoCuelgaDelTechoOFlotaSobreElSuelo) {
    abrir_sala();
    auto* m = crear<Murcielago>("murcielago", {200, 200});
    // This one has no ceiling to hang from, so it is lifted from y 300 to 96 px above the lower
    // floor.
    auto* s = crear<Murcielago>("murcielago", {1200, 300});
    cuadros(3);
    EXPECT_FLOAT_EQ(m->position.y, TECHO + 7) << "its box's top on the ceiling";
    EXPECT_FALSE(m->sin_techo);
    EXPECT_TRUE(s->sin_techo);
    EXPECT_FLOAT_EQ(s->position.y, SUELO_BAJO - 96) << "at least 96 px above the floor below it";
}

TEST_F(Tipos, MurcielagoSeVaSinBotin) {
    G.superadas = 5;
    abrir_sala();
    // Cleared after the room is open, so the final check sees only what the bat itself changed.
    G.copla = 0;
    auto* m = crear<Murcielago>("murcielago", {200, 200}, {{"sale_ya", true}, {"botin", "fe"}});
    // The bat removes itself during the test and the raw pointer must not be read afterwards. The
    // handle turns null once the node is really gone, and still answers while it is merely queued.
    const eng::Handle<Enemigo> h(m);
    ASSERT_GT(hasta_estado(m, "vuela", 60), 0);
    const int fuera = hasta([&] { return !h.get_even_if_queued(); }, 8 * 60 + 10);
    EXPECT_GT(fuera, 90) << "not before 1.5 s of flight";
    // The bat was created with a drop, so an empty list shows that flying away is not treated as a
    // death.
    EXPECT_TRUE(pedidos_.empty());
    EXPECT_EQ(G.copla, 0);
}

TEST_F(Tipos, LuzmalaDisparaCadaTresYMedio) {
    abrir_sala();
    crear<Luzmala>("luzmala", {200, 250});
    // Expected shots fall near steps 120, 330 and 540, so 600 steps give two gaps to compare. Each
    // gap is 3.5 s, or 210 steps.
    const std::vector<int> t = disparos(600);
    ASSERT_GE(t.size(), 2u);
    EXPECT_NEAR(t[0], 120, 2) << "1.5 s of timer, then 0.5 s of warning";
    for (size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] - t[i - 1], 210, 2);
    const Json& c = tiros_[0];
    EXPECT_EQ(c["dibujo"], "brasa");
    EXPECT_EQ(c["sigue"], 1.4);
    EXPECT_EQ(c["rompible"], true);
    EXPECT_EQ(c["suelo"], false);
}

TEST_F(Tipos, ZamuroGolpeadoEnPicadaRemonta) {
    abrir_sala();
    auto* z = crear<Zamuro>("zamuro", {80, 150});
    ASSERT_GT(hasta_estado(z, "picada", 900), 0);
    ASSERT_TRUE(z->recibir(1, 0, "machete"));
    // The change happens inside recibir: no step runs between the blow and this check.
    EXPECT_EQ(z->estado_, "remonta");
}

TEST_F(Tipos, LanzahuesosLanzaCadaDosConDos) {
    abrir_sala();
    auto* l = crear<Lanzahuesos>("lanzahuesos", {260, SUELO});
    // With throws near steps 96, 228 and 360, the window of 420 covers three.
    const std::vector<int> t = disparos(420);
    ASSERT_GE(t.size(), 2u);
    EXPECT_NEAR(t[0], 72 + 24, 2) << "1.2 s of timer, 0.4 s of warning";
    EXPECT_NEAR(t[1] - t[0], 132, 1) << "2.2 s apart";
    EXPECT_FLOAT_EQ(l->position.x, 260) << "between 120 and 200 px it holds";
    const Json& c = tiros_[0];
    EXPECT_EQ(c["dibujo"], "hueso");
    EXPECT_EQ(c["grav"], 600);
    EXPECT_NEAR(c["vel"][0].get<double>(), -172 / 0.9, 1e-3);
    // The throw is solved for a flight of 0.9 s: the fall due to gravity, 600 * 0.9 * 0.9 / 2 =
    // 243 px, is taken from the 14 px of height difference, then divided by the time, giving about
    // -254 px/s, upward.
    EXPECT_NEAR(c["vel"][1].get<double>(), (14 - 243) / 0.9, 1e-3);
}

TEST_F(Tipos, LanzahuesosQueNoVeNoCuentaNiSeMueve) {
    abrir_sala();
    auto* l = crear<Lanzahuesos>("lanzahuesos", {400, SUELO});
    // More than twice the 96 steps a first throw takes when the hero is in sight, so silence here
    // means the timer stood still. It is compared exactly because nothing may have been subtracted
    // from it.
    cuadros(200);
    EXPECT_EQ(l->timer, 1.2);
    EXPECT_FLOAT_EQ(l->position.x, 400);
    EXPECT_TRUE(tiros_.empty());
}

TEST_F(Tipos, LanzahuesosSacaSuPropioBotin) {
    abrir_sala();
    int nada = 0;
    for (int i = 0; i < 40; ++i) {
        auto* l = crear<Lanzahuesos>("lanzahuesos", {600, SUELO});
        const size_t antes = pedidos_.size();
        l->morir();
        // A death adds a request to the list or leaves it as it was; an unchanged size is the draw
        // of nothing.
        nada += pedidos_.size() == antes;
    }
    int fe = 0, grande = 0;
    for (const auto& p : pedidos_) {
        fe += p.datos["que"] == "fe";
        grande += p.datos["que"] == "fe_grande";
    }
    // The sum reaches 40 only if each death gave one of the three outcomes. A single arepa would
    // leave it at 39.
    EXPECT_EQ(fe + grande + nada, 40) << "never the level's own draw (no arepa)";
    EXPECT_GT(fe, grande);
    EXPECT_GT(grande, 0);
    EXPECT_GT(nada, 0);
    // A drop given at creation stays.
    auto* l = crear<Lanzahuesos>("lanzahuesos", {600, SUELO}, {{"botin", "nada"}});
    const size_t antes = pedidos_.size();
    l->morir();
    EXPECT_EQ(pedidos_.size(), antes);
}

TEST_F(Tipos, DiablitoLanzaMaracaEncendida) {
    abrir_sala();
    crear<Diablito>("diablito", {200, SUELO});
    const std::vector<int> t = disparos(300);
    ASSERT_GE(t.size(), 1u);
    const Json& c = tiros_[0];
    EXPECT_EQ(c["dibujo"], "maraca");
    EXPECT_EQ(c["al_morir"], "llama");
    EXPECT_EQ(c["llama_dura"], 1.2);
    EXPECT_EQ(c["vel"][1], -260);
    // The sideways speed is capped as if the target were at most 220 px away: 220 / 0.9 is about
    // 244 px/s. The tiny margin absorbs rounding.
    EXPECT_LE(std::abs(c["vel"][0].get<double>()), 220 / 0.9 + 1e-6);
    if (t.size() >= 2) {
        // 150 steps of timer plus 27 of warning (0.45 s), less one of slack, make at least 176
        // between throws.
        EXPECT_GE(t[1] - t[0], 2.5 * 60 + 27 - 1) << "the timer, then the warning";
    }
}

}  // namespace
