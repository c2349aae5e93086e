// The machete: the combo's damages and its chaining rules, the hit boxes, the upward cut, the
// downward stab's bounce and the reports to the level.
#include <map>

#include "game/actores/jugador/escena_jugador.h"

using jug_prueba::Escena;
using jug_prueba::G_DT;

namespace {

// Steps the scene, pressing "ataque" (for one step) on the given step numbers (1 = the first);
// gives the attacks in the order they started.
std::vector<std::string> golpes_en(Escena& e, std::vector<int> pulsos, int pasos) {
    std::vector<std::string> vistos;
    for (int i = 1; i <= pasos; ++i) {
        const bool pulsa = std::find(pulsos.begin(), pulsos.end(), i) != pulsos.end();
        if (pulsa) e.pulsar("ataque");
        const double antes = e.j->_atq_t;
        const std::string previo = e.j->_atq;
        e.paso();
        if (pulsa) e.soltar("ataque");
        if (!e.j->_atq.empty() && (e.j->_atq != previo || e.j->_atq_t < antes)) vistos.push_back(e.j->_atq);
    }
    return vistos;
}

}  // namespace

TEST(JugadorMachete, ComboAtASteadyPaceDealsTwoTwoFour) {
    for (bool filo : {false, true}) {
        SCOPED_TRACE(filo ? "filo" : "sin filo");
        Escena e("llano");
        if (filo) G.superadas = 6;
        ASSERT_TRUE(e.asentar());
        jug_prueba::Blanco* b = e.blanco({320, 150, 20, 40});
        // Presses at 0, 0.2 and 0.45 s: each inside the last 40 % of the running step.
        EXPECT_EQ(golpes_en(e, {1, 13, 28}, 70), (std::vector<std::string>{"atq1", "atq2", "atq3"}));
        EXPECT_EQ(b->danos, filo ? (std::vector<int>{3, 3, 5}) : (std::vector<int>{2, 2, 4}));
        EXPECT_EQ(e.j->combo(), 0);  // back to 0 after the finisher
        const std::pair<std::string, bool> acierto{"machete", true};
        EXPECT_EQ(std::count(e.nivel->armas.begin(), e.nivel->armas.end(), acierto), 3);
        EXPECT_NE(std::find(e.fx->arcos.begin(), e.fx->arcos.end(), "vert"), e.fx->arcos.end());
    }
}

TEST(JugadorMachete, QueueingDuringTheFirstStep) {
    // "atq1" starts on step 1 and ends on step 16; a press queues from 0.156 s into it (step 11)
    // when it is still in its buffer then. A waiting "sub" press drops the chain.
    struct Caso {
        int paso;  // the step of the second press
        bool sub;
        bool encadena;
    } casos[] = {{3, false, false}, {6, false, true}, {13, false, true}, {13, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.paso << (c.sub ? " sub" : ""));
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        golpes_en(e, {1, c.paso}, 14);
        if (c.sub) e.tocar("sub");
        else e.paso();
        ASSERT_EQ(e.j->_atq, "atq1");
        e.paso();  // step 16: "atq1" ends
        EXPECT_EQ(e.j->_atq, c.encadena ? "atq2" : "");
    }
}

TEST(JugadorMachete, ComboWindowAfterTheFirstStep) {
    struct Caso {
        int espera;  // steps between the end of "atq1" and the next press
        const char* sigue;
    } casos[] = {{6, "atq2"}, {14, "atq2"}, {15, "atq1"}, {18, "atq1"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.espera);
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        golpes_en(e, {1}, 16);
        ASSERT_EQ(e.j->_atq, "");
        ASSERT_EQ(e.j->combo(), 1);
        EXPECT_EQ(golpes_en(e, {c.espera}, c.espera), std::vector<std::string>{c.sigue});
    }
}

TEST(JugadorMachete, HitBoxesAreMirroredAboutTheFeet) {
    struct Caso {
        const char* que;
        int dir;
        bool aire;
        const char* mantener;  // direction held with the press
        eng::Rect2 rel;        // expected box relative to the feet
    } casos[] = {
        {"atq1", 1, false, nullptr, {4, -50, 52, 44}},
        {"atq1", -1, false, nullptr, {-56, -50, 52, 44}},
        {"arriba", 1, false, "arriba", {-22, -92, 44, 56}},
        {"arriba", -1, false, "arriba", {-22, -92, 44, 56}},
        {"abajo", -1, true, "abajo", {-14, -16, 28, 40}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.que << " " << c.dir);
        Escena e("llano", c.aire ? std::optional(eng::Vec2{304, 40}) : std::nullopt);
        if (c.aire) e.paso();  // presses made before a tree's first frame don't count
        else ASSERT_TRUE(e.asentar());
        e.j->dir = c.dir;
        if (c.mantener) e.pulsar(c.mantener);
        e.pulsar("ataque");
        for (int i = 0; i < 10 && e.nivel->golpes.empty(); ++i) {
            const eng::Vec2 pies = e.j->position;
            e.paso();
            e.soltar("ataque");
            if (e.nivel->golpes.empty()) continue;
            EXPECT_EQ(e.j->_atq, c.que);
            const eng::Rect2 r = e.nivel->golpes.front().rect;
            EXPECT_EQ(r, (eng::Rect2{pies + c.rel.pos, c.rel.size}));
            EXPECT_EQ(e.nivel->golpes.front().origen, "machete");
        }
        EXPECT_FALSE(e.nivel->golpes.empty());
    }
}

TEST(JugadorMachete, DownwardStabBouncesOnceOffWhatItHits) {
    for (bool blanco : {true, false}) {
        SCOPED_TRACE(blanco ? "hits" : "lands");
        Escena e("llano", eng::Vec2{304, 60});
        G.superadas = 1;
        e.paso(2);
        e.tocar("salto");  // spends the spur jump
        e.j->_quite_aire = false;
        ASSERT_FALSE(e.j->_doble);
        jug_prueba::Blanco* b = blanco ? e.blanco({296, 150, 16, 10}) : nullptr;
        e.pulsar("abajo");
        e.tocar("ataque");
        ASSERT_EQ(e.j->_atq, "abajo");
        EXPECT_GE(e.j->velocity.y, Jugador::ABAJO_MIN);
        bool reboto = false;
        for (int i = 0; i < 60 && !e.j->_atq.empty(); ++i) {
            e.paso();
            reboto = reboto || e.j->velocity.y < 0;
            if (reboto) {
                EXPECT_FLOAT_EQ(e.j->velocity.y, static_cast<float>(Jugador::V_REBOTE) + G_DT);
            }
        }
        EXPECT_EQ(e.j->_atq, "");
        EXPECT_EQ(reboto, blanco);
        EXPECT_EQ(e.j->_doble, blanco || e.j->en_suelo());
        if (blanco) {
            EXPECT_TRUE(e.j->_quite_aire);
            EXPECT_EQ(b->danos.size(), 1u);
        } else {
            EXPECT_TRUE(e.j->en_suelo());
        }
        EXPECT_EQ(e.nivel->armas.back(), (std::pair<std::string, bool>{"machete", blanco}));
    }
}

TEST(JugadorMachete, AutoAttackFollowsTheCombo) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.j->auto_atacar();
    EXPECT_EQ(e.j->_atq, "atq1");
    e.j->auto_atacar();  // an attack runs: nothing
    EXPECT_EQ(e.j->_atq, "atq1");
    e.paso(16);
    ASSERT_EQ(e.j->_atq, "");
    e.j->auto_atacar();
    EXPECT_EQ(e.j->_atq, "atq2");
    EXPECT_TRUE(e.j->atacando());
}
